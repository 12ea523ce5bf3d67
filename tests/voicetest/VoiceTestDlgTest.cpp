// The voice test dialog as a user meets it, against the real sound card:
// its layout, the live meter, the closing sequence, a monitor that cannot
// open, and the volume slider on a modelled mixer.
#include "FakeSoundCard.h"
#include "ModalDriver.h"
#include "VoiceTestRC.h"
#include "VoiceTestSupport.h"
#include "WindowShot.h"
#include "corcomm.h"
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>

using namespace voicetest;
using testsupport::ModalDriver;

namespace {
// Runs the dialog; `action` runs inside its modal loop once it is up.
INT_PTR fnRun(ProbeDlg& dialog, WAVEFORMATEX format, std::function<void(HWND)> action, int fromFiles = 0) {
    // The format and the bitmap source go in before DoModal, which creates the window and blocks
    // until the dialog ends.
    dialog.fnInit(format, fromFiles);
    // The driver must exist before DoModal blocks. It matches by the window class "#32770", which
    // dialogs and message boxes share, so the action can also meet an error box.
    ModalDriver driver("#32770", std::move(action));
    INT_PTR result = dialog.DoModal();
    EXPECT_TRUE(driver.fired()) << "the dialog never came up";
    return result;
}

// Waits inside the modal loop for the monitor's first buffers.
bool fnMonitoring(ProbeDlg& dialog) {
    // The messages counted here are logged by ProbeDlg::WindowProc while fnPumpUntil dispatches
    // them. Each poll counts the whole log afresh, and the result is false if three data messages
    // have not come within 8 seconds.
    return fnPumpUntil(
        [&] {
            int data = 0;
            for (UINT m : dialog.deviceMessages)
                data += m == MM_WIM_DATA;
            return data >= 3;
        },
        8000);
}

// The sizes are checked in pixels, so a layout that followed the dialog font would fail here.
// Values are collected while the window lives and compared after DoModal has returned.
TEST(VoiceTestDialog, LaysItselfOutInPixelsFromTemplate1000) {
    ProbeDlg dialog;
    RECT window = {}, meter = {};
    HWND slider = nullptr;
    INT_PTR result = fnRun(dialog, fnPcm(2, 16), [&](HWND wnd) {
        GetWindowRect(wnd, &window);
        meter = dialog.m_rcMeter;
        slider = GetDlgItem(wnd, IDC_VOICETEST_SLIDER);
        EXPECT_EQ(nullptr, GetDlgItem(wnd, IDC_VOICETEST_METER)) << "the placeholder is gone";
        RECT rc;
        GetWindowRect(GetDlgItem(wnd, IDOK), &rc);
        // GetWindowRect gives screen coordinates. Mapping the rectangle as two points turns them
        // into client coordinates, so that 162 does not depend on where the dialog stands.
        MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&rc), 2);
        EXPECT_EQ(75, rc.right - rc.left);
        EXPECT_EQ(162, rc.left);
        EXPECT_TRUE(testsupport::saveWindowPng(wnd, "voicetest_dialog.png"));
        testsupport::pressButton(wnd, IDOK);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(336, window.right - window.left);
    EXPECT_EQ(228, window.bottom - window.top);
    // The four edges make the meter 318 - 58 = 260 wide and 86 - 48 = 38 high.
    EXPECT_EQ(58, meter.left);
    EXPECT_EQ(48, meter.top);
    EXPECT_EQ(318, meter.right);
    EXPECT_EQ(86, meter.bottom);
    EXPECT_NE(nullptr, slider) << "the volume slider took the placeholder's place";
}

// OK, Enter, Escape and the close box: the dialog ends only once the device
// has handed its buffer back and closed.
struct CloseCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    std::function<void(HWND)> press;
    INT_PTR result;
};

// Each way of closing runs as a test of its own with a fresh dialog, so one that fails does not
// hide the others.
class Closing : public testing::TestWithParam<CloseCase> {};

// The callback takes its sample while the close is under way; the log and the dialog's fields are
// compared once DoModal has returned, when the whole sequence is known.
TEST_P(Closing, EndsOnlyAfterTheDeviceClosed) {
    const CloseCase& c = GetParam();
    ProbeDlg dialog;
    bool stillUp = false;
    INT_PTR result = fnRun(dialog, fnPcm(1, 16), [&](HWND wnd) {
        ASSERT_TRUE(fnMonitoring(dialog));
        // The buffers are already flowing here, so the close has to get one back from a running
        // device rather than from an idle one.
        c.press(wnd);
        stillUp = IsWindowVisible(wnd) != 0; // the close only began
    });
    EXPECT_EQ(c.result, result);
    EXPECT_TRUE(stillUp);
    ASSERT_FALSE(dialog.deviceMessages.empty());
    // The open message must be the first logged and the close message the last: a data message
    // after the close would mean that the buffer was still in use.
    EXPECT_EQ(static_cast<UINT>(MM_WIM_OPEN), dialog.deviceMessages.front());
    EXPECT_EQ(static_cast<UINT>(MM_WIM_CLOSE), dialog.deviceMessages.back());
    // Set by ProbeDlg::WindowProc when MM_WIM_CLOSE arrives at a window that is still visible.
    EXPECT_TRUE(dialog.closedBeforeEnd);
    EXPECT_EQ(nullptr, dialog.m_hWaveIn);
    // The header is a member of the dialog, so the device has to let go of it before the object is
    // destroyed.
    EXPECT_EQ(0u, dialog.m_waveHdr.dwFlags & WHDR_PREPARED) << "the header was given back";
}

// The keys are posted, not sent, so that they pass through the modal loop, where dialog handling
// turns Enter and Escape into commands. A message sent straight to the control would skip that
// step.
void fnKey(HWND wnd, UINT key) {
    HWND focus = GetFocus();
    PostMessageA(focus ? focus : wnd, WM_KEYDOWN, key, 1);
    // The key-up value holds a repeat count of 1 with bits 30 and 31 set, which mark a key that
    // was down and is now released.
    PostMessageA(focus ? focus : wnd, WM_KEYUP, key, 0xC0000001);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Closing,
    testing::Values(
        CloseCase{"OkButton", [](HWND w) { testsupport::pressButton(w, IDOK); }, IDOK},
        CloseCase{"CancelButton", [](HWND w) { testsupport::pressButton(w, IDCANCEL); }, IDCANCEL},
        CloseCase{"Enter", [](HWND w) { fnKey(w, VK_RETURN); }, IDOK},
        CloseCase{"Escape", [](HWND w) { fnKey(w, VK_ESCAPE); }, IDCANCEL},
        CloseCase{"CloseBox", [](HWND w) { PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL}),
    [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

// The levels drawn: cells read back from the window against the bitmap.
struct PixelCase {
    const char* name;
    WORD channels;
    short left, right; // peak samples; mono uses right
    // Expected cells out of 17 a side in stereo, or out of 35 in mono, where litLeft stays 0.
    int litLeft, litRight;
};

class MeterPixels : public testing::TestWithParam<PixelCase> {};

// Feeds fnCalcVolume a buffer made by hand, so the expected cells do not depend on what the sound
// card records.
TEST_P(MeterPixels, LitCellsMatchTheLevels) {
    const PixelCase& c = GetParam();
    ProbeDlg dialog;
    MeterReading reading;
    fnRun(dialog, fnPcm(c.channels, 16), [&](HWND wnd) {
        ASSERT_TRUE(fnMonitoring(dialog));
        // 512 samples of 2 bytes fill the 1024 bytes passed below. One sample per channel is not
        // zero, so the level has to come from the peak; an average would light next to nothing.
        std::vector<short> buf(512, 0);
        if (c.channels == 2) {
            // Stereo samples alternate, left on even indexes and right on odd ones: 40 is the left
            // sample of frame 20, 81 the right sample of frame 40.
            buf[40] = c.left;
            buf[81] = c.right;
        } else {
            buf[80] = c.right;
        }
        // Called on the dialog's own thread. No messages are dispatched before the pixels are
        // read, so a live buffer cannot replace these levels in between.
        dialog.fnCalcVolume(reinterpret_cast<BYTE*>(buf.data()), 1024);
        reading = fnReadMeter(dialog); // drawn at once, before any other message
        testsupport::saveWindowPng(wnd, std::string("voicetest_meter_") + c.name + ".png");
        testsupport::pressButton(wnd, IDCANCEL);
    });
    EXPECT_TRUE(reading.drawn);
    EXPECT_EQ(c.litLeft, reading.left);
    EXPECT_EQ(c.litRight, reading.right);
    if (c.channels == 2) {
        EXPECT_TRUE(reading.centre) << "the centre cell is always lit";
    }
}

// The expected cells fit peak x cells / 32768, rounded to the nearest: 16384 gives 8.5, so 9 of
// 17, and 17.5, so 18 of 35; 20000 gives 10.4, so 10. The negative peak shows that the sign does
// not matter.
INSTANTIATE_TEST_SUITE_P(Levels, MeterPixels,
                         testing::Values(PixelCase{"Stereo9And17", 2, 16384, 32767, 9, 17},
                                         PixelCase{"StereoSilent", 2, 0, 0, 0, 0},
                                         PixelCase{"StereoLeftOnly", 2, -20000, 0, 10, 0},
                                         PixelCase{"MonoFull", 1, 0, 32767, 0, 35},
                                         PixelCase{"MonoHalf", 1, 0, 16384, 0, 18},
                                         PixelCase{"MonoSilent", 1, 0, 0, 0, 0}),
                         [](const testing::TestParamInfo<PixelCase>& info) { return info.param.name; });

// A tone played into the sound card lights the meter; silence leaves it dark.
TEST(VoiceTestDialog, ARealSignalLightsTheMeter) {
    ProbeDlg dialog;
    MeterReading loud, quiet;
    fnRun(dialog, fnPcm(2, 16), [&](HWND wnd) {
        ASSERT_TRUE(fnMonitoring(dialog));
        {
            // The tone lives only in this inner block. Its destructor stops the playback, so the
            // wait for silence further down can end.
            ToneOut tone(0.9);
            ASSERT_TRUE(tone.playing());
            // At full loopback level 0.9 x 17 is about 15 cells, so 12 leaves room for some loss.
            // A wait that times out shows up in the comparisons after the dialog has ended.
            fnPumpUntil([&] { return dialog.m_nLevelLeft >= 12 && dialog.m_nLevelRight >= 12; }, 8000);
            loud = fnReadMeter(dialog);
            testsupport::saveWindowPng(wnd, "voicetest_live_tone.png");
        }
        // Sound recorded before the tone stopped may still arrive, so the levels are polled down
        // to zero instead of being read at once.
        fnPumpUntil([&] { return dialog.m_nLevelLeft == 0 && dialog.m_nLevelRight == 0; }, 8000);
        quiet = fnReadMeter(dialog);
        testsupport::pressButton(wnd, IDOK);
    });
    EXPECT_GE(loud.left, 12);
    EXPECT_GE(loud.right, 12);
    EXPECT_EQ(0, quiet.left);
    EXPECT_EQ(0, quiet.right);
}

// A format the device refuses: error 4000 is shown once, with the dialog as
// owner, and the dialog ends with IDCANCEL.
TEST(VoiceTestDialog, AMonitorThatCannotOpenShowsOneErrorAndCancels) {
    // Clears an error left by an earlier test, which could otherwise be taken for the one expected
    // here.
    corResetDllErrInfo();
    WAVEFORMATEX bad = fnPcm(2, 16);
    bad.wFormatTag = 0x7A7A;
    int boxes = 0;
    std::string text;
    HWND owner = nullptr;
    ProbeDlg dialog;
    dialog.fnInit(bad, 0);
    std::function<void(HWND)> answer = [&](HWND box) {
        ++boxes;
        text = testsupport::messageBoxText(box);
        // A message box has the same window class as the dialog; its owner window is what ties it
        // to the dialog.
        owner = GetWindow(box, GW_OWNER);
        testsupport::pressButton(box, IDOK);
    };
    ModalDriver first("#32770", answer);
    INT_PTR result = dialog.DoModal();
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(1, boxes);
    char expected[520] = {};
    corGetString(CORSTR_WAVEIN_OPEN, expected, sizeof expected);
    EXPECT_EQ(std::string(expected), text);
    EXPECT_NE(nullptr, owner) << "owned by the dialog";
    EXPECT_EQ(0, corGetDllErrInfo(nullptr)) << "shown and cleared";
    // The device never opened, so there is not even an open message, and the dialog must end
    // without waiting for a close.
    EXPECT_TRUE(dialog.deviceMessages.empty());
}

// Formats wider than the monitor's buffer: whole frames that fit, never more.
// The buffer is sized when the monitor opens; the device may refuse a format
// (its error box is answered), but not both.
TEST(VoiceTestDialog, WideFormatsNeverOverrunTheMonitorBuffer) {
    int formatsOpened = 0;
    // Frames are 2 x 3 = 6 bytes and 6 x 2 = 12 bytes, and neither divides 1024. The most that
    // fits is 170 x 6 or 85 x 12, 1020 bytes in both cases.
    for (WAVEFORMATEX f : {fnPcm(2, 24, 48000), fnPcm(6, 16, 48000)}) {
        corResetDllErrInfo();
        ProbeDlg dialog;
        DWORD length = 0;
        bool opened = false;
        fnRun(dialog, f, [&](HWND wnd) {
            // Handle and length are copied while the dialog is up, because closing the monitor
            // clears the handle.
            opened = dialog.m_hWaveIn != nullptr;
            length = dialog.m_waveHdr.dwBufferLength;
            testsupport::pressButton(wnd, IDOK);
        });
        if (!opened) continue;
        ++formatsOpened;
        EXPECT_LE(length, 1024u) << f.nChannels << "x" << f.wBitsPerSample;
        EXPECT_GT(length, 0u) << f.nChannels << "x" << f.wBitsPerSample;
        EXPECT_EQ(0u, length % f.nBlockAlign) << f.nChannels << "x" << f.wBitsPerSample;
    }
    // Refused formats are skipped above, so without this count the test could pass with nothing
    // compared.
    EXPECT_GT(formatsOpened, 0) << "the sound card refused every wide format: nothing was checked";
}

// The meter bitmaps from files beside the host: without "two_channel.png"
// the meter stays as the background was erased.
TEST(VoiceTestDialog, MeterFromFilesThatAreMissing) {
    ProbeDlg dialog;
    // The two start values differ, so the comparison fails if the callback never runs.
    COLORREF meterPixel = 0, background = 1;
    fnRun(
        dialog, fnPcm(2, 16),
        [&](HWND wnd) {
            meterPixel = testsupport::clientPixel(wnd, dialog.m_rcMeter.left + 2, dialog.m_rcMeter.top + 2);
            // The point 4, 4 lies outside the meter, which starts at 58, 48, and so shows the
            // plain dialog background.
            background = testsupport::clientPixel(wnd, 4, 4);
            testsupport::pressButton(wnd, IDOK);
        },
        1);
    EXPECT_EQ(background, meterPixel);
}

// With the file there, the meter is drawn from it: a Windows bitmap, whatever
// its name says.
TEST(VoiceTestDialog, MeterFromAFileBesideTheHost) {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string folder(exe);
    // Cuts the path after its last backslash, keeping it: C:\t\a.exe gives C:\t\Bitmap\.
    folder = folder.substr(0, folder.rfind('\\') + 1) + "Bitmap\\";
    // CreateDirectoryA makes one level at a time, so Bitmap has to come before DAZ. A folder that
    // already exists makes the call fail, which does no harm here.
    CreateDirectoryA(folder.c_str(), nullptr);
    folder += "DAZ\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string file = folder + "two_channel.png";
    {
        // 260 x 59, 24 bits, one colour.
        const int w = 260, h = 59, row = (w * 3 + 3) & ~3;
        // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40.
        std::vector<BYTE> bmp(54 + row * h, 0);
        BITMAPFILEHEADER fh = {0x4D42, static_cast<DWORD>(bmp.size()), 0, 0, 54};
        BITMAPINFOHEADER ih = {};
        ih.biSize = sizeof ih;
        ih.biWidth = w;
        ih.biHeight = h;
        ih.biPlanes = 1;
        ih.biBitCount = 24;
        std::memcpy(bmp.data(), &fh, 14);
        std::memcpy(bmp.data() + 14, &ih, 40);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                BYTE* px = &bmp[54 + y * row + x * 3];
                px[0] = 0x30, px[1] = 0x60, px[2] = 0x90; // B, G, R
            }
        HANDLE out = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, out);
        DWORD written = 0;
        WriteFile(out, bmp.data(), static_cast<DWORD>(bmp.size()), &written, nullptr);
        // The file was opened without sharing, so the dialog could not read it while this handle
        // is open.
        CloseHandle(out);
    }
    ProbeDlg dialog;
    COLORREF meterPixel = 0;
    fnRun(
        dialog, fnPcm(2, 16),
        [&](HWND wnd) {
            meterPixel = testsupport::clientPixel(wnd, dialog.m_rcMeter.left + 2, dialog.m_rcMeter.top + 2);
            testsupport::pressButton(wnd, IDOK);
        },
        1);
    // Removed before the comparison, because MeterFromFilesThatAreMissing relies on the file not
    // being there.
    DeleteFileA(file.c_str());
    EXPECT_EQ(RGB(0x90, 0x60, 0x30), meterPixel);
}

// The volume slider on a modelled sound card: drags set the volume step by
// step, a change made elsewhere moves the thumb.
TEST(VoiceTestDialog, SliderAndMixerFollowEachOther) {
    using namespace voicetest;
    FakeSoundCard card({FakeMixer{
        {FakeDestination{MIXERLINE_COMPONENTTYPE_DST_WAVEIN,
                         {line(MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE, {volume(0, 65535, 13107)})}}}}});
    FakeControl& mic = card.control(0, 0, 0, 0);
    // Held by pointer so that the test can destroy the dialog while the card still exists and then
    // count the open handles.
    auto dialog = std::make_unique<ProbeDlg>(FakeSoundCard::api());
    UINT initial = 0, afterNotice = 0;
    std::vector<DWORD> volumes;
    LRESULT foreign = 0;
    fnRun(*dialog, fnPcm(1, 16), [&](HWND wnd) {
        CuAudSlider& s = dialog->m_slider;
        initial = s.fnGetPos();
        const int y = s.m_sizeTrack.cy / 2 + 2;
        // The press has to land on the thumb, so its middle is taken; the later positions are
        // offsets from that point.
        const int grab = (s.m_rcThumb.left + s.m_rcThumb.right) / 2;
        auto mouse = [&](UINT m, int x) {
            MSG queued; // the system's own moves from the shared cursor
            // Takes queued moves out without dispatching them, so that only the positions sent
            // below reach the slider.
            while (PeekMessageA(&queued, s.m_hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
            }
            // SendMessage returns once the slider has handled the message, so the volume noted
            // next belongs to this step.
            s.SendMessage(m, MK_LBUTTON, MAKELPARAM(x, y));
            volumes.push_back(mic.value);
        };
        mouse(WM_LBUTTONDOWN, grab);
        mouse(WM_MOUSEMOVE, grab + 40);
        mouse(WM_MOUSEMOVE, grab + 80);
        mouse(WM_LBUTTONUP, grab + 80);
        card.setFromElsewhere(mic.id, 60000);
        fnPumpUntil([&] { return s.fnGetPos() == 60000; }, 2000);
        afterNotice = s.fnGetPos();
        // The first parameter of this notice is the mixer's handle. 0x1234 is not the dialog's,
        // although the control id is right.
        foreign = SendMessageA(wnd, MM_MIXM_CONTROL_CHANGE, 0x1234, mic.id);
        testsupport::pressButton(wnd, IDOK);
    });
    EXPECT_EQ(13107u, initial) << "the slider starts at the mixer's volume";
    ASSERT_EQ(4u, volumes.size());
    EXPECT_EQ(13107u, volumes[0]) << "a press changes nothing";
    EXPECT_GT(volumes[1], volumes[0]) << "each drag step sets the volume";
    EXPECT_GT(volumes[2], volumes[1]);
    // The button is released where the last move ended, so the volume stays as it was.
    EXPECT_EQ(volumes[2], volumes[3]);
    EXPECT_EQ(60000u, afterNotice);
    EXPECT_EQ(-1, foreign) << "a notice for another mixer is not ours";
    // DoModal has returned, yet the mixer is still open: its handle lives as long as the dialog
    // object, not the window.
    EXPECT_EQ(1, card.openHandles());
    dialog.reset();
    EXPECT_EQ(0, card.openHandles()) << "the mixer is closed with the dialog";
}

TEST(VoiceTestDialog, WithoutAMixerThereIsNoSlider) {
    FakeSoundCard card({});
    ProbeDlg dialog(FakeSoundCard::api());
    // Starts as true, so the test fails if the callback never runs.
    bool slider = true;
    INT_PTR result = fnRun(dialog, fnPcm(1, 8), [&](HWND wnd) {
        slider = dialog.m_slider.GetSafeHwnd() != nullptr;
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(wnd, IDC_VOICETEST_SLIDER)));
        testsupport::pressButton(wnd, IDOK);
    });
    EXPECT_FALSE(slider);
    EXPECT_EQ(IDOK, result);
}

TEST(VoiceTestDialog, ShowVoiceTestDlgRunsItWithoutAParent) {
    // A value that is not null, so that only the callback can make the last check pass.
    HWND parent = reinterpret_cast<HWND>(1);
    ModalDriver driver("#32770", [&](HWND wnd) {
        parent = GetParent(wnd);
        testsupport::pressButton(wnd, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, ulShowVoiceTestDlg(fnPcm(1, 16), 0));
    EXPECT_EQ(nullptr, parent);
}
} // namespace
