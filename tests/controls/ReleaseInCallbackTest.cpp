// The control kit's objects released or destroyed by the caller's code that
// they themselves run: a parent that releases a slider from its
// notification, an image released while the DC it lent is still drawn on, a
// button destroyed by its parent's handler of the button's own notification.
// Each goes once that code has returned, and nothing of it is touched after;
// ten thousand of each come and go without a leak.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "CuButtonEx.h"
#include "CuImage.h"
#include "CuLiveObject.h"
#include "CuvPreviewSlider.h"
#include "ImageFixture.h"
#include "ProcessCounts.h"
#include "SliderHarness.h"

using namespace slidertest;
using testsupport::countGdiObjects;
using testsupport::countHeapBytes;

namespace {

// Keeps GDI+ and the image caches up while a test counts GDI objects, so
// that only what the objects under test hold comes and goes.
struct KeepImagesUp {
    IuImage* image = ufnCreateImage();
    ~KeepImagesUp() { image->fnRelease(); }
};

CuvSlider* newSlider(bool preview) {
    return preview ? new CuvPreviewSlider : new CuvSlider;
}

struct SliderCase {
    const char* name;
    bool preview;
    bool onTrack;    // press beside the thumb (a jump) instead of on it
    int releaseAt;   // the event whose notification releases the slider
};

class SliderReleasedInItsNotification : public ::testing::TestWithParam<SliderCase> {};

TEST_P(SliderReleasedInItsNotification, GoesWhenTheNotificationHasReturned) {
    const SliderCase& c = GetParam();
    ParentWindow parent;
    KeepImagesUp keep;
    auto make = [&] {
        CuvSlider* s = newSlider(c.preview);
        EXPECT_TRUE(s->fnCreate(parent.wnd(), kSliderId, RECT{10, 10, 310, 50}, kNotifyMsg));
        s->fnShowTrimHandle(FALSE);
        s->fnSetRange(1000, FALSE);
        s->fnSetPos(500);
        pump();
        return s;
    };
    make()->fnRelease(); // the first one fills the caches
    pump();
    const long gdiBefore = countGdiObjects();
    CuvSlider* slider = make();
    const HWND hwnd = slider->m_hWnd;
    const RECT thumb = slider->ThumbRect();
    const int y = (thumb.top + thumb.bottom) / 2;
    const int x = c.onTrack ? thumb.right + 40 : (thumb.left + thumb.right) / 2;

    bool released = false, windowDuringNote = false;
    size_t notesAtRelease = 0;
    parent.onNote = [&](const Note& n) {
        if (released || n.event != c.releaseAt) return;
        slider->fnRelease();
        released = true;
        windowDuringNote = ::IsWindow(hwnd) != FALSE;
        notesAtRelease = parent.notes.size();
    };
    mouse(hwnd, WM_LBUTTONDOWN, x, y);
    if (!released) mouse(hwnd, WM_MOUSEMOVE, x + 5, y);
    if (!released) mouse(hwnd, WM_LBUTTONUP, x + 5, y);
    pump();
    ASSERT_TRUE(released) << toString(parent.notes);
    EXPECT_TRUE(windowDuringNote) << "the slider went before its notification returned";
    EXPECT_FALSE(::IsWindow(hwnd)) << "the slider went once it had returned";
    EXPECT_EQ(notesAtRelease, parent.notes.size()) << "nothing is told after the release: " << toString(parent.notes);
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(0u, CuLiveObject::fnCount(cormedia::kLiveSlider));
    EXPECT_EQ(gdiBefore, countGdiObjects()) << "its skin went with it";
}

INSTANTIATE_TEST_SUITE_P(
    , SliderReleasedInItsNotification,
    ::testing::Values(SliderCase{"ThumbPress", false, false, kSliderEventBegin},
                      SliderCase{"TrackJump", false, true, kSliderEventJump},
                      SliderCase{"DragStep", false, false, kSliderEventMove},
                      SliderCase{"Release", false, false, kSliderEventEnd},
                      SliderCase{"PreviewThumbPress", true, false, kSliderEventBegin},
                      SliderCase{"PreviewTrackJump", true, true, kSliderEventJump},
                      SliderCase{"PreviewRelease", true, false, kSliderEventEnd}),
    [](const auto& info) { return std::string(info.param.name); });

// A DC lent out of an alpha picture keeps the picture until it comes back.
TEST(ImageReleasedWhileItsDCIsLent, GoesWhenTheDCComesBack) {
    KeepImagesUp keep;
    const long gdiBefore = countGdiObjects();
    IuImage* image = ufnCreateImage();
    ASSERT_TRUE(image->fnCreateBlank(16, 16));
    HDC dc = image->fnGetDC();
    ASSERT_NE(nullptr, dc);
    image->fnRelease();
    EXPECT_EQ(2u, CuLiveObject::fnCount(cormedia::kLiveImage)) << "the keeper, and the image while its DC is out";
    RECT rc{0, 0, 16, 16};
    EXPECT_NE(0, ::FillRect(dc, &rc, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
    EXPECT_TRUE(image->fnReleaseDC(dc));
    EXPECT_EQ(1u, CuLiveObject::fnCount(cormedia::kLiveImage)) << "only the keeper is left";
    EXPECT_EQ(gdiBefore, countGdiObjects()) << "the lent DC and its bitmap went with the picture";
}

// A notifying button on a plain parent whose handler of the button's own
// focus notification deletes the button, then takes the freed memory for
// something else at once: the button's code writes nothing into it.
struct ButtonHost {
    static constexpr int kId = 77;
    static constexpr size_t kBlock = sizeof(CuButtonEx);
    HWND parent = nullptr;
    CuButtonEx* button = nullptr;
    WORD deleteOn = 0;
    void* reused = nullptr;

    static ButtonHost*& current() {
        static ButtonHost* c = nullptr;
        return c;
    }
    static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        ButtonHost* h = current();
        if (h && m == WM_COMMAND && LOWORD(wp) == kId && HIWORD(wp) == h->deleteOn && h->button) {
            delete h->button;
            h->button = nullptr;
            h->reused = std::malloc(kBlock);
            std::memset(h->reused, 0xA5, kBlock);
            return 0;
        }
        return ::DefWindowProcA(w, m, wp, lp);
    }
    explicit ButtonHost(WORD notification) : deleteOn(notification) {
        current() = this;
        WNDCLASSA wc{};
        wc.lpfnWndProc = &proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "MelvoxButtonReleaseHost";
        ::RegisterClassA(&wc);
        parent = ::CreateWindowExA(0, wc.lpszClassName, "host", WS_POPUP | WS_VISIBLE, 500, 300, 200, 80, nullptr,
                                   nullptr, wc.hInstance, nullptr);
        HWND b = ::CreateWindowExA(0, "BUTTON", "Apply", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_NOTIFY, 10, 10,
                                   80, 24, parent, reinterpret_cast<HMENU>(kId), wc.hInstance, nullptr);
        button = new CuButtonEx;
        button->SubclassWindow(b);
        button->fnInitButton(FALSE);
        pump();
    }
    ~ButtonHost() {
        delete button;
        ::DestroyWindow(parent);
        std::free(reused);
        current() = nullptr;
    }
    bool reusedUntouched() const {
        const auto* p = static_cast<const unsigned char*>(reused);
        for (size_t i = 0; i < kBlock; ++i)
            if (p[i] != 0xA5) return false;
        return true;
    }
};

TEST(ButtonDestroyedInItsNotification, LosingTheFocus) {
    ButtonHost host(BN_KILLFOCUS);
    const HWND hwnd = host.button->m_hWnd;
    ::SetFocus(hwnd);
    pump();
    ::SetFocus(host.parent);
    pump();
    ASSERT_EQ(nullptr, host.button) << "the parent was told";
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_TRUE(host.reusedUntouched()) << "the button wrote into memory it no longer owned";
    EXPECT_EQ(0u, CuLiveObject::fnCount(cormedia::kLiveButton));
}

// Ten thousand of each kind made and dropped, the last few dozen ids probed
// after each: none names anything, and GDI objects, handles and heap are as
// before (the tables' slots and the caches are made during a warm-up).
// make(i) returns the id of the object it made and dropped in cycle i.
template <typename Make> void tenThousandCycles(cormedia::LiveKind kind, Make make) {
    KeepImagesUp keep;
    const size_t resident = CuLiveObject::fnCount(kind);
    std::vector<cormedia::LiveId> stale;
    auto cycles = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const cormedia::LiveId id = make(i);
            ASSERT_NE(0u, id);
            for (cormedia::LiveId s : stale)
                ASSERT_FALSE(CuLiveCheck(kind, s).fnExists()) << "cycle " << i;
            stale.push_back(id);
            if (stale.size() > 32) stale.erase(stale.begin());
        }
    };
    cycles(1100);
    const testsupport::ProcessCounts before = testsupport::countProcess(nullptr);
    cycles(10000);
    const testsupport::ProcessCounts after = testsupport::countProcess(nullptr);
    EXPECT_EQ(resident, CuLiveObject::fnCount(kind));
    EXPECT_EQ(before.gdiObjects, after.gdiObjects);
    EXPECT_LE(after.handles, before.handles + 4) << before.handles << " -> " << after.handles;
    EXPECT_LT(after.heapBytes, before.heapBytes + 65536) << before.heapBytes << " -> " << after.heapBytes;
}

TEST(ControlKitIds, TenThousandImagesLeaveNothingBehind) {
    fixture::Folder folder;
    const std::string png = folder.file("cell.png");
    ASSERT_TRUE(fixture::writePng(png, 8, 8, false, [](int, int) -> DWORD { return 0x336699; }));
    tenThousandCycles(cormedia::kLiveImage, [&](int) {
        IuImage* image = ufnCreateImage();
        image->fnLoadFromFile(png.c_str(), nullptr, 0, 0, 0, 0);
        const cormedia::LiveId id = static_cast<CuImage*>(image)->fnLiveId();
        image->fnRelease();
        return id;
    });
}

// A slider with its window and skin reads twelve pictures (about 50 ms
// here): every twentieth cycle makes one, the others the bare object.
TEST(ControlKitIds, TenThousandSlidersLeaveNothingBehind) {
    ParentWindow parent;
    tenThousandCycles(cormedia::kLiveSlider, [&](int i) {
        CuvSlider* s = i % 20 == 0 ? new CuvPreviewSlider : new CuvSlider;
        if (i % 20 == 0) s->fnCreate(parent.wnd(), kSliderId, RECT{10, 10, 310, 50}, kNotifyMsg);
        const cormedia::LiveId id = s->fnLiveId();
        s->fnRelease();
        return id;
    });
}

TEST(ControlKitIds, TenThousandButtonsLeaveNothingBehind) {
    ButtonHost host(0xFFFF); // never deletes
    tenThousandCycles(cormedia::kLiveButton, [&](int) {
        HWND b = ::CreateWindowExA(0, "BUTTON", "Play", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 40, 80, 24,
                                   host.parent, nullptr, nullptr, nullptr);
        auto* button = new CuButtonEx;
        button->SubclassWindow(b);
        button->fnInitButton(FALSE);
        button->fnLoadDefaultImage();
        const cormedia::LiveId id = button->fnLiveId();
        delete button;
        return id;
    });
}

} // namespace
