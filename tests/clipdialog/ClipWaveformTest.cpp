// The clip's waveform behind the preview slider's band, as a user meets it in
// the clip dialog: drawn where the clip's loud and quiet parts are (known from
// how ffmpeg made the clip), never the previous clip's, gone with the dialog
// without leaving a thread or a handle, and at once for a clip opened again.
#include "ClipDialogRC.h"
#include "ClipFixture.h"
#include "FileCheckFixtures.h"
#include "ModalDriver.h"
#include "ProcessCounts.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

CWinApp theApp("Melvox clip waveform");

using namespace cliptest;

const std::string kFfmpeg = "/usr/bin/ffmpeg -nostdin -y -loglevel error ";

// 10 s of mono: silence, a loud tone from 2 s to 5 s, a quiet one from 5 s to
// 7 s, silence to the end.
const std::string& steps() {
    static const std::string path = filecheck::make(
        "steps.wav", kFfmpeg + "-f lavfi -i \"aevalsrc='(0.9*between(t,2,5)+0.15*gt(t,5)*lt(t,7))*"
                               "sin(2*PI*440*t)':s=44100:d=10\" -c:a pcm_s16le {out}");
    return path;
}
// Loud noise long enough that the dialog is used while its envelope is made.
const std::string& longLoud() {
    static const std::string path = filecheck::make(
        "loud4min.mp3", kFfmpeg + "-f lavfi -i anoisesrc=color=pink:amplitude=0.9:sample_rate=44100:duration=240 "
                                  "-ac 2 -c:a libmp3lame -b:a 128k {out}");
    return path;
}
// Silence (sox's dither: a sample's least bit or two).
const std::string& silent() {
    static const std::string path =
        filecheck::make("silent.wav", "/usr/bin/sox -n -r 44100 -c 1 -b 16 {out} trim 0 10");
    return path;
}

HMODULE melvox() {
    return GetModuleHandleA("Melvox.dll");
}

// The slider's client pixels after a synchronous repaint, row by row.
struct Pixels {
    int w = 0, h = 0;
    std::vector<COLORREF> rgb;
    COLORREF at(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
};
Pixels shoot(HWND wnd) {
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT rc;
    GetClientRect(wnd, &rc);
    Pixels p;
    p.w = rc.right;
    p.h = rc.bottom;
    HDC dc = GetDC(wnd);
    HDC mem = CreateCompatibleDC(dc);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = p.w;
    bi.bmiHeader.biHeight = -p.h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, p.w, p.h, dc, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* px = static_cast<const DWORD*>(bits);
    for (int i = 0; i < p.w * p.h; ++i)
        p.rgb.push_back(RGB((px[i] >> 16) & 0xFF, (px[i] >> 8) & 0xFF, px[i] & 0xFF));
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(wnd, dc);
    return p;
}

bool complete(CuvPreviewSlider& s) {
    return s.fnHasEnvelope() && s.fnEnvelopeReady() == static_cast<int>(s.EnvelopeColumns().size());
}

// Lets the dialog take its notes until `fact` holds; false after 20 s.
bool waitFor(HWND dialog, const std::function<bool()>& fact) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 20000;) {
        pump(dialog);
        if (fact()) return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return false;
}

bool threadsGone() {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 20000; Sleep(5))
        if (testsupport::countThreadsStartedIn(melvox()) == 0) return true;
    return false;
}

// How many rows above the track, in each column, differ from the slider
// without an envelope; and the colour of the lowest of them.
struct Column {
    int height = 0;
    COLORREF colour = 0;
};
std::vector<Column> columnsAbove(const Pixels& with, const Pixels& without, int trackTop) {
    std::vector<Column> out(with.w);
    for (int x = 0; x < with.w; ++x)
        for (int y = 0; y < trackTop; ++y)
            if (with.at(x, y) != without.at(x, y)) {
                ++out[x].height;
                out[x].colour = with.at(x, y);
            }
    return out;
}

bool greenish(COLORREF c) {
    return GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > GetBValue(c) + 20;
}
bool greyish(COLORREF c) {
    return std::abs(GetRValue(c) - GetGValue(c)) < 20 && std::abs(GetGValue(c) - GetBValue(c)) < 20;
}

CArray<CString, CString> g_names;
void WINAPI names(CArray<CString, CString>& out) {
    for (int i = 0; i < g_names.GetSize(); ++i) out.Add(g_names[i]);
}

TEST(ClipWaveform, HighColumnsStandWhereTheLoudToneIs) {
    // The selection from 3 s to 8 s: the loud tone's first second lies outside it.
    HostRecord r = record(steps(), 3, 8);
    std::vector<Column> columns;
    int h = 0, travel = 0, trackTop = 0;
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        CuvPreviewSlider& s = d.m_slider;
        ASSERT_TRUE(waitFor(w, [&] { return complete(s); }));
        // The thumb over the closing silence, where no column stands.
        s.fnSetPos(s.fnGetRange());
        const Pixels with = shoot(s.m_hWnd);
        s.fnClearEnvelope();
        const Pixels without = shoot(s.m_hWnd);
        const int tw = s.SkinSize(CuvSlider::kSizeThumb).cx, th = s.SkinSize(CuvSlider::kSizeThumb).cy;
        h = tw / 2;
        travel = with.w - tw;
        // The track's upper edge lies a pixel above the selection band.
        trackTop = th / 2 + (s.SkinSize(CuvSlider::kSizeMiddle).cy - s.SkinSize(CuvSlider::kSizeRed).cy) / 2 - 2;
        columns = columnsAbove(with, without, trackTop);
        click(w, IDC_CLIP_CANCEL);
    });
    ASSERT_GT(travel, 100);
    // The pixel of second t, as the slider places values.
    auto px = [&](double t) { return h + static_cast<int>(t / 10.0 * travel + 0.5); };
    const int slack = 2; // a column stands for a stretch around its pixel
    for (int x = px(0); x <= px(10) - h; ++x) {
        const double t = (x - h) * 10.0 / travel;
        const Column& c = columns[x];
        const std::string at = "x " + std::to_string(x) + " (" + std::to_string(t) + " s)";
        if (x > px(2) + slack && x < px(5) - slack) {
            EXPECT_GE(c.height, trackTop * 3 / 4) << at << ": the loud tone";
            if (x > px(3) + slack) {
                EXPECT_TRUE(greenish(c.colour)) << at << ": inside the selection";
            } else if (x < px(3) - slack) {
                EXPECT_TRUE(greyish(c.colour)) << at << ": outside the selection";
            }
        } else if (x > px(5) + slack && x < px(7) - slack) {
            EXPECT_GE(c.height, 1) << at << ": the quiet tone";
            EXPECT_LE(c.height, trackTop / 4) << at << ": the quiet tone";
        } else if (x < px(2) - slack || (x > px(7) + slack && x < px(10) - 3 * h)) {
            EXPECT_EQ(0, c.height) << at << ": silence";
        }
    }
}

TEST(ClipWaveform, NoneForAClipThatCannotBeRead) {
    for (const std::string& path : {filecheck::pathOf("no such clip.wav"), clips().words}) {
        HostRecord r = record(path);
        bool shown = true;
        long threads = -1;
        runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
            pump(w);
            shown = d.m_slider.fnHasEnvelope() != FALSE;
            threads = testsupport::countThreadsStartedIn(melvox());
            click(w, IDC_CLIP_CANCEL);
        });
        EXPECT_FALSE(shown) << path;
        EXPECT_EQ(0, threads) << path << ": nothing to decode, no worker";
    }
}

// A change to another clip while the first one's envelope is still being made:
// the first one's columns never show on the second, whatever arrives late.
TEST(ClipWaveform, ClipChangeNeverShowsTheOldEnvelope) {
    HostRecord loud = record(longLoud()), quiet = record(silent());
    CAudioDataArray list;
    list.Add(&loud.data);
    list.Add(&quiet.data);
    g_names.RemoveAll();
    g_names.Add("loud");
    g_names.Add("silent");
    bool partial = false, quietComplete = false;
    int loudColumnsOnQuiet = 0;
    runMany(0, &list, names, [&](HWND w, CuAdvanceAudioDlg& d) {
        CuvPreviewSlider& s = d.m_slider;
        partial = waitFor(w, [&] { return s.fnEnvelopeReady() > 0; }) && !complete(s);
        auto loudOnes = [&] {
            const auto& peaks = s.EnvelopeColumns();
            return static_cast<int>(std::count_if(peaks.begin(), peaks.end(), [](WORD p) { return p > 100; }));
        };
        // The user picks the second clip; what the slider holds is judged
        // before any further message is handled.
        HWND combo = GetDlgItem(w, IDC_CLIP_LIST);
        SendMessageA(combo, CB_SETCURSEL, 1, 0);
        SendMessageA(w, WM_COMMAND, MAKEWPARAM(IDC_CLIP_LIST, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        loudColumnsOnQuiet = loudOnes();
        quietComplete = waitFor(w, [&] {
            loudColumnsOnQuiet = std::max(loudColumnsOnQuiet, loudOnes());
            return complete(s);
        });
        // The first clip's worker may still post after it was dropped.
        threadsGone();
        pump(w);
        loudColumnsOnQuiet = std::max(loudColumnsOnQuiet, loudOnes());
        click(w, IDC_CLIP_CANCEL);
    });
    EXPECT_TRUE(partial) << "the change came while the first envelope was being made";
    EXPECT_TRUE(quietComplete);
    EXPECT_EQ(0, loudColumnsOnQuiet);
}

TEST(ClipWaveform, ClosingWhileItIsMadeEndsTheWorkerAndLeaksNothing) {
    // A first round makes what the dialog keeps for the process (fonts, skin, codecs).
    for (int round = 0; round < 2; ++round) {
        // Each round on a copy of its own: a cached envelope would start no worker.
        const std::string copy = filecheck::pathOf("loud copy " + std::to_string(round) + ".mp3");
        ASSERT_TRUE(CopyFileA(longLoud().c_str(), copy.c_str(), FALSE));
        HostRecord r = record(copy);
        const testsupport::ProcessCounts before = testsupport::countProcess();
        bool partial = false;
        long workers = 0;
        runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
            partial = waitFor(w, [&] { return d.m_slider.fnEnvelopeReady() > 0; }) && !complete(d.m_slider);
            workers = testsupport::countThreadsStartedIn(melvox());
            click(w, IDC_CLIP_CANCEL);
        });
        ASSERT_TRUE(partial) << "closed while the envelope was being made";
        EXPECT_EQ(1, workers);
        EXPECT_TRUE(threadsGone()) << "the worker ends once its dialog is gone";
        const testsupport::ProcessCounts after = testsupport::countProcess();
        if (round == 1) {
            EXPECT_EQ(before.handles, after.handles);
            EXPECT_EQ(before.gdiObjects, after.gdiObjects);
        }
    }
}

TEST(ClipWaveform, AClipOpenedAgainShowsItsEnvelopeAtOnce) {
    const std::string path = filecheck::pathOf("again.wav");
    ASSERT_TRUE(CopyFileA(steps().c_str(), path.c_str(), FALSE));
    HostRecord r = record(path);
    std::vector<WORD> first;
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        EXPECT_TRUE(waitFor(w, [&] { return complete(d.m_slider); }));
        first = d.m_slider.EnvelopeColumns();
        click(w, IDC_CLIP_CANCEL);
    });
    ASSERT_TRUE(threadsGone());
    bool atOnce = false;
    long workers = -1;
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        atOnce = complete(d.m_slider) && d.m_slider.EnvelopeColumns() == first;
        workers = testsupport::countThreadsStartedIn(melvox());
        click(w, IDC_CLIP_CANCEL);
    });
    EXPECT_TRUE(atOnce);
    EXPECT_EQ(0, workers) << "nothing decoded again";

    // The same name written anew is another clip: its own envelope, made again.
    ASSERT_TRUE(CopyFileA(silent().c_str(), path.c_str(), FALSE));
    bool fresh = true, silentEnvelope = false;
    runOne(&r.data, [&](HWND w, CuAdvanceAudioDlg& d) {
        fresh = d.m_slider.EnvelopeColumns() != first;
        silentEnvelope = waitFor(w, [&] { return complete(d.m_slider); });
        const auto& peaks = d.m_slider.EnvelopeColumns();
        silentEnvelope = silentEnvelope && std::all_of(peaks.begin(), peaks.end(), [](WORD p) { return p < 100; });
        click(w, IDC_CLIP_CANCEL);
    });
    EXPECT_TRUE(fresh) << "not the cached envelope of what the file held before";
    EXPECT_TRUE(silentEnvelope);
}

} // namespace
