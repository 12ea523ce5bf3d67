// Preview playback of the clip dialog as a user hears it: the real dialog in
// its modal loop, played through the media library's player into the sound
// card, Space, Shift and the transport keys pressed and the thumb grabbed
// with the mouse, and the card's monitor recorded meanwhile. Every clip
// holds one tone per second (second k at 300 + 100 k Hz), so what was heard
// names the seconds that were played.
#include "ClipDialogRC.h"
#include "ClipFixture.h"
#include "FileCheckFixtures.h"
#include "MelvoxRC.h"
#include "PlayerSound.h"
#include "UnixCommand.h"
#include "cormedia.h"
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace {

CWinApp theApp("Melvox clip playback");

using namespace cliptest;
using playertest::MonitorRecorder;

constexpr int kSeconds = 12;

std::vector<double> tones() {
    std::vector<double> hz;
    for (int k = 0; k < kSeconds; ++k) hz.push_back(300 + 100 * k);
    return hz;
}

// 12 s of steps, made by ffmpeg at `rate`, as a WAV or an MP3.
std::string steps(int rate, bool mp3) {
    const std::string name = "steps_" + std::to_string(rate) + (mp3 ? ".mp3" : ".wav");
    return filecheck::make(
        name, "/usr/bin/ffmpeg -nostdin -y -loglevel error -f lavfi -i 'aevalsrc=0.5*sin(2*PI*(300+100*floor(t))*t):s=" +
                  std::to_string(rate) + ":d=" + std::to_string(kSeconds) + "' -ac 2 " +
                  (mp3 ? "-c:a libmp3lame -b:a 128k " : "-c:a pcm_s16le ") + "{out}");
}

// Waits for `fact` while the dialog's messages (its timer, the slider's
// drags) keep flowing, as they do for a user; false after `timeoutMs`.
bool waitFor(HWND dialog, const std::function<bool()>& fact, DWORD timeoutMs = 20000) {
    const DWORD start = GetTickCount();
    for (;;) {
        pump(dialog);
        if (fact()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Shift held down through the keyboard's input queue, as a user holds it.
void holdShift(HWND dialog, bool down) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = VK_SHIFT;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
    const bool reached = waitFor(dialog, [&] { return (GetKeyState(VK_SHIFT) < 0) == down; }, 2000);
    if (!reached) {
        // The input queue did not reach this thread: its key state then.
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = down ? 0x80 : 0;
        SetKeyboardState(keys);
    }
}

// Space with Shift held: the whole clip.
void playWholeClip(HWND dialog) {
    holdShift(dialog, true);
    pressKey(dialog, VK_SPACE);
    holdShift(dialog, false);
}

HWND sliderOf(HWND dialog) {
    return GetDlgItem(dialog, IDC_CLIP_SLIDER);
}

// The slider's pixel for a value, from where its own thumb sits at both ends.
struct Track {
    double x0 = 0, x1 = 0;
    int range = 0, y = 0;
    int x(int value) const { return int(std::lround(x0 + (x1 - x0) * value / range)); }
};
Track track(CuAdvanceAudioDlg& d) {
    Track t;
    t.range = static_cast<int>(d.m_slider.fnGetRange());
    const UINT kept = d.m_slider.fnGetPos();
    d.m_slider.fnSetPos(0);
    t.x0 = d.m_slider.ThumbCentre();
    d.m_slider.fnSetPos(t.range);
    t.x1 = d.m_slider.ThumbCentre();
    const RECT thumb = d.m_slider.ThumbRect();
    t.y = (thumb.top + thumb.bottom) / 2;
    d.m_slider.fnSetPos(kept);
    return t;
}

void mouse(HWND dialog, UINT message, int x, int y) {
    PostMessageA(sliderOf(dialog), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    pump(dialog);
}

// The thumb pressed where it is, the mouse taken to `value` and, unless
// `release` is false, let go there.
void dragThumb(HWND dialog, CuAdvanceAudioDlg& d, const Track& t, int value, bool release = true) {
    const RECT thumb = d.m_slider.ThumbRect();
    mouse(dialog, WM_LBUTTONDOWN, (thumb.left + thumb.right) / 2, t.y);
    mouse(dialog, WM_MOUSEMOVE, t.x(value), t.y);
    if (release) mouse(dialog, WM_LBUTTONUP, t.x(value), t.y);
}

int pos(CuAdvanceAudioDlg& d) {
    return static_cast<int>(d.m_slider.fnGetPos());
}

bool playing(CuAdvanceAudioDlg& d) {
    return d.m_nPlayState == 1;
}

// What the monitor heard: the seconds in the order played (-1 a pause).
std::vector<int> heardSeconds(const std::vector<int16_t>& recording) {
    return playertest::toneRuns(playertest::windows(recording, tones()));
}

std::vector<int> secondsFrom(int first, int last, std::vector<int> before = {}) {
    for (int k = first; k <= last; ++k) before.push_back(k);
    return before;
}

// The Play/Pause button's tooltip: it names what a press does now.
std::string playTip(HWND dialog, CuAdvanceAudioDlg& d) {
    return toolTip(dialog, d, IDC_CLIP_PLAY);
}

// The thumb positions the slider showed, from its paint messages.
struct PaintSpy {
    static PaintSpy* s_spy;
    CuAdvanceAudioDlg& dialog;
    std::vector<int> shown;
    HHOOK hook;
    explicit PaintSpy(CuAdvanceAudioDlg& d) : dialog(d) {
        s_spy = this;
        hook = SetWindowsHookExA(WH_CALLWNDPROC, &PaintSpy::onMessage, nullptr, GetCurrentThreadId());
    }
    ~PaintSpy() {
        UnhookWindowsHookEx(hook);
        s_spy = nullptr;
    }
    static LRESULT CALLBACK onMessage(int code, WPARAM wp, LPARAM lp) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (code == HC_ACTION && s_spy && m->message == WM_PAINT && m->hwnd == s_spy->dialog.m_slider.m_hWnd)
            s_spy->shown.push_back(static_cast<int>(s_spy->dialog.m_slider.fnGetPos()));
        return CallNextHookEx(nullptr, code, wp, lp);
    }
};
PaintSpy* PaintSpy::s_spy = nullptr;

// --- the selection, heard ---------------------------------------------------

struct ClipCase {
    const char* name;
    int rate;
    bool mp3;
};

class ClipPlaybackHeard : public ::testing::TestWithParam<ClipCase> {};

// Space with the thumb outside the selection: the thumb jumps to the in
// mark, the selection and nothing else is heard, the thumb follows it and
// after the end rests at the end, then at the in mark.
TEST_P(ClipPlaybackHeard, SpacePlaysTheSelectionFromInToOut) {
    const std::string clip = steps(GetParam().rate, GetParam().mp3);
    ASSERT_FALSE(clip.empty());
    HostRecord r = record(clip, 3, 6);
    MonitorRecorder rec;
    ASSERT_TRUE(rec.waitUntilFlowing());
    std::vector<int> painted; // thumb positions the slider showed
    std::vector<int16_t> heard;
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        PaintSpy spy(d);
        moveThumb(d, 900);
        pressKey(w, VK_SPACE);
        EXPECT_TRUE(playing(d));
        EXPECT_EQ(resourceString(IDS_CLIP_TIP_PAUSE), playTip(w, d)) << "the pause look";
        EXPECT_FALSE(enabled(w, IDC_CLIP_LIST)) << "no other clip while playing";
        EXPECT_TRUE(waitFor(w, [&] { return !playing(d); })) << "playback ends at the out mark";
        EXPECT_EQ(300, pos(d)) << "the thumb waits at the in mark";
        EXPECT_EQ(300, d.m_timeCode.fnGetTime());
        EXPECT_TRUE(enabled(w, IDC_CLIP_LIST));
        EXPECT_EQ(resourceString(IDS_CLIP_TIP_PLAY), playTip(w, d));
        EXPECT_EQ(0u, d.m_hPlay) << "the player is ended";
        EXPECT_TRUE(waitFor(w, [&] { return rec.quietFor(300); }));
        painted = spy.shown;
        heard = rec.stop();
        click(w, IDC_CLIP_CANCEL);
    });
    EXPECT_EQ(secondsFrom(3, 5), heardSeconds(heard));
    EXPECT_NEAR(3.0, playertest::loudSeconds(playertest::windows(heard, tones())), 0.3);
    // While it played the thumb went forward through the selection, then
    // showed the clip's end before it went back to the in mark.
    ASSERT_GE(painted.size(), 10u);
    const auto end = std::find(painted.begin(), painted.end(), kSeconds * 100);
    ASSERT_NE(painted.end(), end) << "the thumb never showed the end";
    int last = 0, moves = 0;
    for (auto it = std::find(painted.begin(), painted.end(), 300); it != end; ++it) {
        EXPECT_GE(*it, last) << "backwards while playing";
        EXPECT_LE(*it, 600);
        moves += *it > last;
        last = *it;
    }
    EXPECT_GE(moves, 20) << "the thumb follows at the timer's pace";
    EXPECT_GE(last, 540) << "up to the out mark";
    EXPECT_EQ(300, painted.back());
}

INSTANTIATE_TEST_SUITE_P(, ClipPlaybackHeard,
                         ::testing::Values(ClipCase{"Wav44100", 44100, false}, ClipCase{"Wav22050", 22050, false},
                                           ClipCase{"Mp344100", 44100, true}, ClipCase{"Mp322050", 22050, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With Shift held, the whole clip from where the thumb stands, past the out mark.
TEST(ClipPlayback, ShiftPlaysTheWholeClipFromTheThumb) {
    HostRecord r = record(steps(22050, true), 3, 6);
    MonitorRecorder rec;
    ASSERT_TRUE(rec.waitUntilFlowing());
    std::vector<int16_t> heard;
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        moveThumb(d, 800);
        playWholeClip(w);
        EXPECT_TRUE(playing(d));
        EXPECT_FALSE(d.m_bSelOnly);
        EXPECT_TRUE(waitFor(w, [&] { return pos(d) > 1000; })) << "past the out mark";
        EXPECT_TRUE(waitFor(w, [&] { return !playing(d); }));
        EXPECT_EQ(300, pos(d));
        EXPECT_TRUE(waitFor(w, [&] { return rec.quietFor(300); }));
        heard = rec.stop();
        click(w, IDC_CLIP_CANCEL);
    });
    EXPECT_EQ(secondsFrom(8, kSeconds - 1), heardSeconds(heard));
}

// The fades at the lengths of the application ini: rising from the in mark
// and falling to silence at the out mark, each over its own length.
TEST(ClipFades, PlaybackRampsOverTheIniLengths) {
    struct Case {
        int inMs, outMs;
    } cases[] = {{1500, 500}, {400, 1600}};
    const std::string clip = steps(44100, false);
    for (const Case& c : cases) {
        setFadeTimes(c.inMs, c.outMs);
        HostRecord r = record(clip, 2, 7, 1, 1);
        MonitorRecorder rec;
        ASSERT_TRUE(rec.waitUntilFlowing());
        std::vector<int16_t> heard;
        runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
            click(w, IDC_CLIP_PLAY);
            EXPECT_TRUE(playing(d));
            EXPECT_TRUE(waitFor(w, [&] { return !playing(d); }));
            EXPECT_TRUE(waitFor(w, [&] { return rec.quietFor(300); }));
            heard = rec.stop();
            click(w, IDC_CLIP_CANCEL);
        });
        const auto ws = playertest::windows(heard, tones());
        // RMS of the 50 ms windows from the first one heard at all.
        int on = playertest::onset(ws, 60);
        ASSERT_GE(on, 0);
        auto level = [&](double seconds) { return ws.at(size_t(on + int(seconds * 20))).rms; };
        double full = 0;
        for (double s = 2.2; s < 2.8; s += 0.05) full = std::max(full, level(s));
        ASSERT_GT(full, 5000);
        const double in = c.inMs / 1000.0, out = c.outMs / 1000.0, length = 5.0;
        const std::string name = std::to_string(c.inMs) + "/" + std::to_string(c.outMs);
        EXPECT_LT(level(0.15 * in), 0.35 * full) << name << ": the fade-in starts from silence";
        EXPECT_NEAR(0.5, level(0.5 * in - 0.025) / full, 0.2) << name << ": half way up";
        EXPECT_GT(level(in + 0.1), 0.85 * full) << name << ": full once the fade-in is over";
        EXPECT_GT(level(length - out - 0.15), 0.85 * full) << name << ": full until the fade-out";
        EXPECT_NEAR(0.5, level(length - 0.5 * out - 0.025) / full, 0.2) << name << ": half way down";
        EXPECT_LT(level(length - 0.12 * out - 0.05), 0.35 * full) << name << ": silent at the out mark";
        EXPECT_EQ(secondsFrom(2, 6), heardSeconds(heard)) << name;
    }
    setFadeTimes(-1, -1);
}

// Grabbing the thumb pauses; dropping it inside the selection plays on from
// there, outside it (the selection playing) stops.
TEST(ClipPlayback, GrabPausesAndTheDropResumesWhereItLands) {
    HostRecord r = record(steps(44100, false), 1, 0);
    MonitorRecorder rec;
    ASSERT_TRUE(rec.waitUntilFlowing());
    std::vector<int16_t> heard;
    int dropped = -1;
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        const Track t = track(d);
        pressKey(w, VK_SPACE);
        ASSERT_TRUE(waitFor(w, [&] { return pos(d) >= 230; }));
        const RECT thumb = d.m_slider.ThumbRect();
        mouse(w, WM_LBUTTONDOWN, (thumb.left + thumb.right) / 2, t.y);
        EXPECT_EQ(2, d.m_nPlayState) << "grabbing pauses";
        EXPECT_TRUE(d.m_bPausedByDrag);
        EXPECT_TRUE(waitFor(w, [&] { return rec.quietFor(400); })) << "the pause is heard";
        pressKey(w, VK_SPACE);
        EXPECT_EQ(2, d.m_nPlayState) << "Space does nothing while the thumb is held";
        mouse(w, WM_MOUSEMOVE, t.x(850), t.y);
        mouse(w, WM_LBUTTONUP, t.x(850), t.y);
        dropped = pos(d);
        EXPECT_TRUE(playing(d)) << "the drop plays on";
        EXPECT_FALSE(d.m_bPausedByDrag);
        EXPECT_TRUE(waitFor(w, [&] { return !playing(d); }));
        EXPECT_TRUE(waitFor(w, [&] { return rec.quietFor(300); }));
        heard = rec.stop();

        // Dropped outside the selection while it plays: stopped there.
        moveThumb(d, 100);
        click(w, IDC_CLIP_MARKIN);
        d.m_slider.fnSetPos(500);
        click(w, IDC_CLIP_MARKOUT);
        pressKey(w, VK_SPACE);
        EXPECT_TRUE(waitFor(w, [&] { return pos(d) >= 150; }));
        dragThumb(w, d, t, 900);
        EXPECT_EQ(0, d.m_nPlayState) << "outside the selection";
        EXPECT_NEAR(900, pos(d), 10);
        click(w, IDC_CLIP_CANCEL);
    });
    ASSERT_GT(dropped, 800);
    ASSERT_LT(dropped, 900);
    const std::vector<int> seconds = heardSeconds(heard);
    ASSERT_GE(seconds.size(), 4u);
    EXPECT_EQ(1, seconds.front()) << "from the in mark";
    const auto gap = std::find(seconds.begin(), seconds.end(), -1);
    ASSERT_NE(seconds.end(), gap) << "no pause heard";
    EXPECT_EQ(2, *(gap - 1)) << "paused in the third second";
    EXPECT_EQ(secondsFrom(dropped / 100, kSeconds - 1), std::vector<int>(gap + 1, seconds.end()))
        << "on from the drop";
}

// A press on the track plays on until the button is let go, then stops
// there; let go at the clip's end, the thumb goes back to the in mark.
TEST(ClipPlayback, TrackPressStopsOnRelease) {
    HostRecord r = record(steps(44100, false), 1, 0);
    MonitorRecorder rec;
    ASSERT_TRUE(rec.waitUntilFlowing());
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        const Track t = track(d);
        struct Case {
            int to; // where the button is let go
            int rests;
        } cases[] = {{700, 700}, {kSeconds * 100, 100}};
        for (const Case& c : cases) {
            pressKey(w, VK_SPACE);
            ASSERT_TRUE(waitFor(w, [&] { return pos(d) >= 150; }));
            mouse(w, WM_LBUTTONDOWN, t.x(1000), t.y);
            EXPECT_TRUE(playing(d)) << "a press on the track plays on";
            const size_t pressed = rec.frames();
            EXPECT_TRUE(waitFor(w, [&] { return rec.heardSince(pressed + 44100 / 5); }));
            mouse(w, WM_MOUSEMOVE, c.to == kSeconds * 100 ? t.x(c.to) + 40 : t.x(c.to), t.y);
            mouse(w, WM_LBUTTONUP, t.x(c.to), t.y);
            EXPECT_EQ(0, d.m_nPlayState) << "stopped on release";
            EXPECT_NEAR(c.rests, pos(d), 10);
            EXPECT_EQ(pos(d), d.m_nPos);
            EXPECT_TRUE(waitFor(w, [&] { return rec.quietFor(300); }));
        }
        click(w, IDC_CLIP_CANCEL);
    });
}

// --- the state machine -------------------------------------------------------

TEST(ClipPlayback, PlayWithTheThumbAtTheEndOnlyGoesToTheInMark) {
    HostRecord r = record(steps(44100, false), 9, 0);
    MonitorRecorder rec;
    ASSERT_TRUE(rec.waitUntilFlowing());
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        const Track t = track(d);
        moveThumb(d, 1100);
        dragThumb(w, d, t, kSeconds * 100 + 50); // the user drags it to the end
        ASSERT_EQ(kSeconds * 100, pos(d));
        pressKey(w, VK_SPACE);
        EXPECT_EQ(0, d.m_nPlayState) << "nothing plays";
        EXPECT_EQ(900, pos(d));
        EXPECT_EQ(900, d.m_timeCode.fnGetTime());
        const size_t before = rec.frames();
        pressKey(w, VK_SPACE);
        EXPECT_TRUE(playing(d)) << "the second Play starts";
        EXPECT_TRUE(waitFor(w, [&] { return rec.heardSince(before); }));
        click(w, IDC_CLIP_OK);
    });
    EXPECT_TRUE(rec.waitQuiet(300)) << "OK stops the preview";
}

// Previous and Next Mark jump and play on; Home pauses at the in mark; the
// host's command 34438 pauses at the in mark; a mark or fade change stops.
TEST(ClipPlayback, TransportWhilePlaying) {
    HostRecord r = record(steps(44100, false), 4, 8);
    MonitorRecorder rec;
    ASSERT_TRUE(rec.waitUntilFlowing());
    std::vector<int16_t> heard;
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        moveThumb(d, 100);
        playWholeClip(w);
        ASSERT_TRUE(waitFor(w, [&] { return pos(d) >= 150; }));
        pressKey(w, VK_NEXT);
        EXPECT_TRUE(playing(d)) << "Next Mark plays on";
        EXPECT_GE(pos(d), 400);
        ASSERT_TRUE(waitFor(w, [&] { return pos(d) >= 540; }));
        pressKey(w, VK_PRIOR);
        EXPECT_TRUE(playing(d)) << "Previous Mark plays on";
        EXPECT_LT(pos(d), 500) << "back at the in mark";
        ASSERT_TRUE(waitFor(w, [&] { return pos(d) >= 440; }));
        pressKey(w, VK_HOME);
        EXPECT_EQ(2, d.m_nPlayState) << "Home pauses";
        EXPECT_EQ(400, pos(d));
        EXPECT_TRUE(waitFor(w, [&] { return rec.quietFor(300); }));
        heard = rec.recorded();

        pressKey(w, VK_SPACE);
        EXPECT_TRUE(playing(d)) << "paused: Play resumes";
        ASSERT_TRUE(waitFor(w, [&] { return pos(d) >= 450; }));
        SendMessageA(w, WM_COMMAND, MAKEWPARAM(34438, 0x1234), 0);
        EXPECT_TRUE(playing(d)) << "34438 with another code does nothing";
        SendMessageA(w, WM_COMMAND, MAKEWPARAM(34438, 0x1313), 0);
        EXPECT_EQ(2, d.m_nPlayState);
        EXPECT_EQ(400, pos(d));
        EXPECT_EQ(400, d.m_timeCode.fnGetTime());
        EXPECT_TRUE(enabled(w, IDC_CLIP_LIST));

        for (int id : {IDC_CLIP_FADEIN, IDC_CLIP_MARKOUT}) {
            pressKey(w, VK_SPACE);
            EXPECT_TRUE(playing(d));
            click(w, id);
            EXPECT_EQ(0, d.m_nPlayState) << id << " stops";
            EXPECT_EQ(0u, d.m_hPlay);
        }
        EXPECT_TRUE(waitFor(w, [&] { return rec.quietFor(300); }));
        pressKey(w, VK_SPACE);
        EXPECT_TRUE(playing(d));
        PostMessageA(w, WM_CLOSE, 0, 0); // the close box, while playing
    });
    EXPECT_TRUE(rec.waitQuiet(300)) << "closing stops the preview";
    const std::vector<int> seconds = heardSeconds(heard);
    EXPECT_EQ((std::vector<int>{1, 4, 5, 4}), seconds) << "Next Mark to the in mark, Previous Mark back to it";
}

// A timer tick already queued when playback stopped or paused moves
// nothing; without the clip's information nothing plays and nothing breaks.
TEST(ClipPlayback, LateTicksAndAClipWithoutInformation) {
    HostRecord r = record(steps(44100, false), 2, 9);
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        pressKey(w, VK_SPACE);
        ASSERT_TRUE(waitFor(w, [&] { return pos(d) >= 250; }));
        pressKey(w, VK_SPACE);
        ASSERT_EQ(2, d.m_nPlayState);
        const int paused = pos(d);
        PostMessageA(w, WM_TIMER, 1, 0);
        pump(w);
        EXPECT_EQ(paused, pos(d)) << "paused";
        click(w, IDC_CLIP_FADEIN); // stops
        ASSERT_EQ(0, d.m_nPlayState);
        moveThumb(d, 700);
        PostMessageA(w, WM_TIMER, 1, 0);
        pump(w);
        EXPECT_EQ(700, pos(d)) << "stopped: the thumb stays";
        EXPECT_EQ(0, d.m_nPlayState);
        click(w, IDC_CLIP_CANCEL);
    });

    HostRecord words = record(filecheck::pathOf("no such clip.wav"), 2, 9);
    runOne(&words.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        ASSERT_EQ(nullptr, d.m_pInfo);
        pressKey(w, VK_SPACE);
        SendMessageA(w, WM_COMMAND, IDC_CLIP_PLAY, 0);
        SendMessageA(w, WM_COMMAND, MAKEWPARAM(34438, 0x1314), 0);
        PostMessageA(w, WM_TIMER, 1, 0);
        pressKey(w, VK_NEXT);
        pump(w);
        EXPECT_EQ(0u, d.m_hPlay);
        EXPECT_EQ(0, d.m_nPlayState);
        EXPECT_EQ(nullptr, d.m_pInfo);
        click(w, IDC_CLIP_OK);
    });
}

// An empty selection (out before in on the record): the player refuses the
// range, and the dialog stays as it was with the play look: stopped after a
// start, paused after a resume.
TEST(ClipPlayback, ARefusedRangeLeavesTheStateAsItWas) {
    HostRecord r = record(steps(44100, false), 5, 3);
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        ASSERT_EQ(d.m_nMarkIn, d.m_nMarkOut);
        pressKey(w, VK_SPACE);
        EXPECT_EQ(0, d.m_nPlayState);
        EXPECT_EQ(resourceString(IDS_CLIP_TIP_PLAY), playTip(w, d));
        EXPECT_TRUE(enabled(w, IDC_CLIP_LIST));
        pressKey(w, VK_NEXT);
        ASSERT_EQ(2, d.m_nPlayState) << "Next Mark leaves it paused";
        pressKey(w, VK_SPACE);
        EXPECT_EQ(2, d.m_nPlayState) << "the resume was refused";
        EXPECT_EQ(resourceString(IDS_CLIP_TIP_PLAY), playTip(w, d));
        EXPECT_TRUE(enabled(w, IDC_CLIP_LIST));
        click(w, IDC_CLIP_CANCEL);
    });
}

// A clip whose file goes away while it plays: the preview ends and the
// dialog stays usable; Play then does nothing, and the rest still works.
TEST(ClipPlayback, FileDeletedWhilePlaying) {
    const std::string clip = steps(22050, false);
    const std::string copy = filecheck::pathOf("doomed.wav");
    ASSERT_TRUE(CopyFileA(clip.c_str(), copy.c_str(), FALSE));
    HostRecord r = record(copy, 1, 5);
    MonitorRecorder rec;
    ASSERT_TRUE(rec.waitUntilFlowing());
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        pressKey(w, VK_SPACE);
        ASSERT_TRUE(waitFor(w, [&] { return pos(d) >= 150; }));
        EXPECT_TRUE(DeleteFileA(copy.c_str()));
        EXPECT_TRUE(waitFor(w, [&] { return !playing(d); })) << "the preview ends";
        EXPECT_TRUE(waitFor(w, [&] { return rec.quietFor(300); }));
        pressKey(w, VK_SPACE);
        EXPECT_NE(1, d.m_nPlayState) << "nothing left to play";
        EXPECT_TRUE(enabled(w, IDC_CLIP_LIST));
        d.m_slider.fnSetPos(300);
        pressKey(w, 'I');
        EXPECT_EQ(300, d.m_nMarkIn) << "marks still work";
        click(w, IDC_CLIP_OK);
    });
    EXPECT_DOUBLE_EQ(3.0, r.data.dStartTime);
}

} // namespace

namespace {

using testsupport::runUnix;
using testsupport::shellQuote;
using testsupport::unixPath;

// Run only as the child below, on a sound server of its own whose pid is in
// MELVOX_GONE_PULSE: the server is killed while the preview plays.
TEST(ClipPlaybackDeviceGone, DISABLED_TheDialogStopsAndStaysUsable) {
    char pid[32] = {};
    ASSERT_NE(0u, GetEnvironmentVariableA("MELVOX_GONE_PULSE", pid, sizeof pid)) << "run as the child only";
    HostRecord r = record(steps(44100, false), 1, 0);
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        pressKey(w, VK_SPACE);
        ASSERT_TRUE(waitFor(w, [&] { return pos(d) >= 150; })) << "the preview plays";
        ASSERT_EQ(0, runUnix(std::string("kill -9 ") + pid).exitCode);
        const int killedAt = pos(d);
        EXPECT_TRUE(waitFor(w, [&] { return !playing(d); }, 15000)) << "the dialog notices the player stands still";
        EXPECT_EQ(0, d.m_nPlayState);
        EXPECT_EQ(0u, d.m_hPlay);
        EXPECT_GE(pos(d), killedAt) << "not sent back as at an end: it stays where the sound stopped";
        EXPECT_LT(pos(d), killedAt + 300);
        EXPECT_TRUE(enabled(w, IDC_CLIP_LIST));
        EXPECT_EQ(resourceString(IDS_CLIP_TIP_PLAY), playTip(w, d));
        pressKey(w, VK_SPACE);
        EXPECT_EQ(0, d.m_nPlayState) << "no device: nothing plays";
        d.m_slider.fnSetPos(500);
        pressKey(w, 'I');
        EXPECT_EQ(500, d.m_nMarkIn) << "editing goes on";
        click(w, IDC_CLIP_OK);
    });
    EXPECT_DOUBLE_EQ(5.0, r.data.dStartTime);
}

// The child gets a sound server that no other case uses, from a Unix shell:
// Wine hands a child the Unix environment of its parent.
TEST(ClipPlaybackDeviceGone, TheDialogStopsAndStaysUsable) {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    const std::string script =
        "rt=$(mktemp -d /tmp/melvox_gone.XXXXXX) && chmod 700 \"$rt\" && "
        "export PULSE_RUNTIME_PATH=\"$rt\" PULSE_SERVER=\"unix:$rt/native\" && "
        "{ pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no "
        "-L module-native-protocol-unix -L 'module-null-sink sink_name=gone' </dev/null >\"$rt/log\" 2>&1 & } ; "
        "pid=$!; for i in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done; "
        "MELVOX_GONE_PULSE=$pid wine " + shellQuote(unixPath(exe)) +
        " --gtest_also_run_disabled_tests --gtest_filter=ClipPlaybackDeviceGone.DISABLED_TheDialogStopsAndStaysUsable; "
        "rc=$?; kill $pid 2>/dev/null; rm -rf \"$rt\"; exit $rc";
    const testsupport::UnixResult r = runUnix(script, 90000);
    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("[       OK ] ClipPlaybackDeviceGone.DISABLED_TheDialogStopsAndStaysUsable"))
        << r.output;
}

} // namespace
