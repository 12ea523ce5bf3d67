// CuMicMixer's search for the microphone's volume control, on sound cards
// modelled behind the mixer table (the system's mixer: SystemMixerTest.cpp).
#include "CuVoiceTestDlg.h"
#include "FakeSoundCard.h"
#include <gtest/gtest.h>

using namespace voicetest;

namespace {
constexpr DWORD kSpeakers = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
constexpr DWORD kWaveIn = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
constexpr DWORD kVoiceIn = MIXERLINE_COMPONENTTYPE_DST_VOICEIN;
constexpr DWORD kMic = MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE;
constexpr DWORD kLine = MIXERLINE_COMPONENTTYPE_SRC_LINE;
constexpr DWORD kCd = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
constexpr DWORD kWaveOut = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;

// Has a volume on its source and another of its own, so a search that wrongly settles on playback
// still finds a control and is caught by its position and id.
FakeDestination playback() {
    return FakeDestination{kSpeakers, {line(kWaveOut, {volume(), mute()})}, {volume()}};
}

// Where CuMicMixer must land: mixer, destination, source, control index;
// mixer -1: fnInitMixer fails.
struct Found {
    // A source of -1 means the destination's own control, as in FakeSoundCard::control.
    int mixer, destination, source, control;
};

struct SearchCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    std::vector<FakeMixer> card;
    Found expected;
};

// Positions count from 0. In the first case {0, 1, 1, 1} is the only mixer, the destination after
// playback, its second source and the control after the mute. Some volumes have unusual ranges,
// such as 100 to 50000, so that a range assumed instead of read shows up.
std::vector<SearchCase> searchCases() {
    return {
        {"WaveInWithMicrophone",
         {FakeMixer{{playback(),
                     FakeDestination{
                         kWaveIn, {line(kLine, {volume()}), line(kMic, {mute(), volume(100, 50000, 7)})}}}}},
         {0, 1, 1, 1}},
        {"VoiceInCountsAsRecording",
         {FakeMixer{{playback(), FakeDestination{kVoiceIn, {line(kMic, {volume()})}}}}},
         {0, 1, 0, 0}},
        {"OpensOnlyBySecondId",
         {FakeMixer{{FakeDestination{kWaveIn, {line(kMic, {volume()})}}}, false},
          FakeMixer{{FakeDestination{kWaveIn, {line(kMic, {volume(0, 1000)})}}}}},
         {1, 0, 0, 0}},
        {"NoMicrophoneTakesTheLastSource",
         {FakeMixer{{FakeDestination{kWaveIn, {line(kLine, {volume()}), line(kCd, {mute(), volume()})}}}}},
         {0, 0, 1, 1}},
        {"NoRecordingDestinationTakesTheLastOne",
         {FakeMixer{
             {playback(), FakeDestination{kSpeakers, {line(kLine, {volume()}), line(kCd, {volume()})}}}}},
         {0, 1, 1, 0}},
        // Wine, and Windows since Vista: one mixer per device, playback first.
        {"FirstMixerThatRecords",
         {FakeMixer{{playback()}}, FakeMixer{{playback()}},
          FakeMixer{{FakeDestination{kWaveIn, {line(kMic, {volume(), mute()})}}}}},
         {2, 0, 0, 0}},
        // Wine: the microphone's volume keeps nothing; the destination's own does.
        {"DeadSourceVolumeFallsBackToTheDestinations",
         {FakeMixer{{playback(), FakeDestination{kWaveIn, {line(kMic, {deadVolume(), mute()})},
                                                 {volume(0, 65535, 30000), mute()}}}}},
         {0, 1, -1, 0}},
        {"DeadSourceVolumeAndNoneOnTheDestinationKeepsTheSources",
         {FakeMixer{{FakeDestination{kWaveIn, {line(kMic, {mute(), deadVolume()})}, {mute()}}}}},
         {0, 0, 0, 1}},
        {"DeadVolumesEverywhereKeepTheSources",
         {FakeMixer{{FakeDestination{kWaveIn, {line(kMic, {deadVolume()})}, {deadVolume()}}}}},
         {0, 0, 0, 0}},
        {"AWorkingSourceVolumeIsKeptBesideTheDestinations",
         {FakeMixer{{FakeDestination{kWaveIn, {line(kMic, {volume(0, 65535, 65535)})}, {volume()}}}}},
         {0, 0, 0, 0}},
        {"NoMixer", {}, {-1, 0, 0, 0}},
        {"MixerThatNeverOpens", {FakeMixer{{playback()}, false}}, {-1, 0, 0, 0}},
        {"MixerWithoutDestinations", {FakeMixer{{}}}, {-1, 0, 0, 0}},
        {"DestinationWithoutSources", {FakeMixer{{FakeDestination{kWaveIn, {}, {volume()}}}}}, {-1, 0, 0, 0}},
        {"LineInformationRefused",
         {FakeMixer{{FakeDestination{kWaveIn, {line(kMic, {volume()})}}}, true, true}},
         {-1, 0, 0, 0}},
    };
}

class MixerSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(MixerSearch, FindsTheMicrophoneVolume) {
    const SearchCase& c = GetParam();
    // Built before the mixer and destroyed after it, because the table works only while a card
    // exists.
    FakeSoundCard card(c.card);
    CuVoiceTestDlg dialog;
    {
        // Lives in an inner block so that its destructor has run before the last check counts the
        // open handles.
        CuMicMixer mixer(FakeSoundCard::api());
        const int result = mixer.fnInitMixer(&dialog);
        if (c.expected.mixer < 0) {
            EXPECT_EQ(0, result);
            EXPECT_EQ(nullptr, mixer.fnGetMixerHandle());
            EXPECT_EQ(0u, mixer.fnGetVolume()) << "no mixer open reads as 0";
            mixer.fnSetVolume(5); // and sets nothing
        } else {
            ASSERT_EQ(1, result);
            EXPECT_EQ(c.expected.mixer, card.mixerOf(mixer.fnGetMixerHandle()));
            // A reference into the card, not a copy: after fnSetVolume below, want.value shows
            // what arrived there.
            const FakeControl& want =
                card.control(c.expected.mixer, c.expected.destination, c.expected.source, c.expected.control);
            // Ids are unique across the card, so this settles which control was found; range and
            // value alone could match another one.
            EXPECT_EQ(want.id, mixer.fnGetControlID());
            EXPECT_EQ(want.minimum, mixer.fnGetMinVolume());
            EXPECT_EQ(want.maximum, mixer.fnGetMaxVolume());
            EXPECT_EQ(want.value, mixer.fnGetVolume());
            // A control that keeps nothing ignores the set, so there is no new value to compare.
            if (want.keeps) {
                // Differs from the starting value in each case that gets here: 103 against 7 in
                // the first one, 3 against 0, 30000 or 65535 in the others.
                mixer.fnSetVolume(want.minimum + 3);
                EXPECT_EQ(want.minimum + 3, want.value) << "the set reached the found control";
            }
            // A mixer opened during the search and then passed over must have been closed again.
            EXPECT_EQ(1, card.openHandles()) << "only the chosen mixer stays open";
        }
        // Holds after a failed fnInitMixer as well as after a successful one.
        EXPECT_EQ(&dialog, mixer.m_pDlg);
    }
    EXPECT_EQ(0, card.openHandles()) << "the destructor closes the mixer";
}

// The generator puts the case's name in place of an index, as in
// Cards/MixerSearch.FindsTheMicrophoneVolume/NoMixer.
INSTANTIATE_TEST_SUITE_P(Cards, MixerSearch, testing::ValuesIn(searchCases()),
                         [](const testing::TestParamInfo<SearchCase>& info) { return info.param.name; });

// The microphone line has only a mute. fnInitMixer still succeeds, so its result does not promise
// a volume control: the id and the volume then read 0xFFFFFFFF while the range reads 0 to 0.
TEST(MicMixer, LineWithoutVolumeControlReadsAsRefused) {
    FakeSoundCard card({FakeMixer{{FakeDestination{kWaveIn, {line(kMic, {mute()})}}}}});
    CuVoiceTestDlg dialog;
    CuMicMixer mixer(FakeSoundCard::api());
    ASSERT_EQ(1, mixer.fnInitMixer(&dialog));
    EXPECT_EQ(0xFFFFFFFFu, mixer.fnGetControlID());
    EXPECT_EQ(0u, mixer.fnGetMinVolume());
    EXPECT_EQ(0u, mixer.fnGetMaxVolume());
    // Not the 0 that fnGetVolume gives when no mixer is open, so the two states can be told apart.
    EXPECT_EQ(0xFFFFFFFFu, mixer.fnGetVolume());
}

TEST(MicMixer, NullDialogOpensNothing) {
    // This card has a microphone volume ready to be found, so a refusal can only come from the
    // null dialog.
    FakeSoundCard card({FakeMixer{{FakeDestination{kWaveIn, {line(kMic, {volume()})}}}}});
    CuMicMixer mixer(FakeSoundCard::api());
    EXPECT_EQ(0, mixer.fnInitMixer(nullptr));
    EXPECT_EQ(0, card.openHandles());
}

} // namespace
