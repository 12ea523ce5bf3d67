// A sound card's mixers as data, behind the mixer table CuMicMixer calls:
// what Wine's mixer cannot show (source-line controls that keep their value,
// change notices, cards laid out differently) is modelled here. Notices go
// to every handle opened with a callback window, as Windows sends them.
#pragma once
#include "CuMicMixer.h"
#include <string>
#include <vector>

namespace voicetest {

struct FakeControl {
    DWORD type;
    DWORD minimum = 0, maximum = 65535;
    DWORD value = 0;
    DWORD id = 0; // given by the card
    // false: answers but keeps nothing, as Wine's source lines do (a read
    // writes no value, a set is ignored).
    bool keeps = true;
};

struct FakeLine {
    DWORD componentType;
    std::vector<FakeControl> controls;
    DWORD lineId = 0; // given by the card
};

struct FakeDestination {
    DWORD componentType;
    std::vector<FakeLine> sources;
    std::vector<FakeControl> controls = {};
    DWORD lineId = 0;
};

struct FakeMixer {
    std::vector<FakeDestination> destinations;
    bool opens = true;
    bool lineInfoFails = false;
};

class FakeSoundCard {
public:
    explicit FakeSoundCard(std::vector<FakeMixer> mixers);
    ~FakeSoundCard();

    // The table that reaches this card; one card at a time.
    static const MIXERAPI& api();

    // A control as CuMicMixer should find it: mixer, destination, source
    // (-1: the destination's own), control index.
    const FakeControl& control(int mixer, int destination, int source, int index) const;
    FakeControl& control(int mixer, int destination, int source, int index);
    // Sets a value as another program would (its own handle), with notices.
    void setFromElsewhere(DWORD controlId, DWORD value);
    int openHandles() const;
    int mixerOf(HMIXER h) const;

    std::vector<FakeMixer> mixers;

    struct Handle {
        int mixer;
        HWND callback;
        bool open;
    };
    std::vector<Handle> handles;
};

// Building blocks.
FakeControl volume(DWORD minimum = 0, DWORD maximum = 65535, DWORD value = 0);
FakeControl mute();
// A volume control that answers and keeps nothing.
FakeControl deadVolume();
FakeLine line(DWORD componentType, std::vector<FakeControl> controls);

} // namespace voicetest
