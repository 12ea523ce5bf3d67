// One drag step of the trim sliders against the system trackbar handling the
// same move, side by side in one process under the same Wine: a mouse move
// sent to the held thumb and handled to the end of its repaint. Then a burst
// of 1000 queued moves, which the sliders coalesce into one drag step.
//
//   slider_bench.exe [STEPS] [REPS]     prints `key value` lines
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "CuvPreviewSlider.h"
#include "CuvSlider.h"

namespace {

constexpr UINT kNotify = 0x8002;
constexpr int kWidth = 400;
constexpr UINT kRange = 6000;

int g_steps = 0; // drag-step notices (event 15) and trackbar THUMBTRACKs
int g_scrolls = 0;

LRESULT CALLBACK ParentProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kNotify && LOWORD(wp) == 15) ++g_steps;
    if (msg == WM_HSCROLL && LOWORD(wp) == TB_THUMBTRACK) ++g_scrolls;
    return ::DefWindowProcA(wnd, msg, wp, lp);
}

double Now() {
    static LARGE_INTEGER f = [] {
        LARGE_INTEGER v;
        ::QueryPerformanceFrequency(&v);
        return v;
    }();
    LARGE_INTEGER c;
    ::QueryPerformanceCounter(&c);
    return double(c.QuadPart) / double(f.QuadPart);
}

void Pump() {
    MSG m;
    while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
    }
}

LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<short>(x), static_cast<short>(y));
}

// One control under test: where its thumb is, so the press takes it.
struct Target {
    const char* name;
    HWND wnd;
    POINT (*thumb)(void*);
    void* self;
};

POINT SliderThumb(void* p) {
    const RECT& r = static_cast<CuvSlider*>(p)->ThumbRect();
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT TrackbarThumb(void* p) {
    RECT r{};
    ::SendMessageA(static_cast<HWND>(p), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Seconds per drag step: press on the thumb, `steps` moves of one pixel each
// way, each handled and repainted, release.
double DragSteps(const Target& t, int steps) {
    POINT c = t.thumb(t.self);
    ::SendMessageA(t.wnd, WM_LBUTTONDOWN, MK_LBUTTON, At(c.x, c.y));
    Pump();
    int x = c.x;
    int dir = 1;
    double start = Now();
    for (int i = 0; i < steps; ++i) {
        x += dir;
        if (x > kWidth - 20 || x < 20) {
            dir = -dir;
            x += 2 * dir;
        }
        ::SendMessageA(t.wnd, WM_MOUSEMOVE, MK_LBUTTON, At(x, c.y));
        ::UpdateWindow(t.wnd);
    }
    double seconds = Now() - start;
    ::SendMessageA(t.wnd, WM_LBUTTONUP, 0, At(x, c.y));
    Pump();
    return seconds / steps;
}

// A burst of 1000 queued moves: seconds to handle them all, and how many steps reached the parent.
double Burst(const Target& t, int* handled) {
    POINT c = t.thumb(t.self);
    ::SendMessageA(t.wnd, WM_LBUTTONDOWN, MK_LBUTTON, At(c.x, c.y));
    Pump();
    g_steps = g_scrolls = 0;
    for (int i = 0; i < 1000; ++i)
        ::PostMessageA(t.wnd, WM_MOUSEMOVE, MK_LBUTTON, At(20 + (i * 7) % (kWidth - 40), c.y));
    double start = Now();
    Pump();
    ::UpdateWindow(t.wnd);
    double seconds = Now() - start;
    *handled = g_steps + g_scrolls;
    ::SendMessageA(t.wnd, WM_LBUTTONUP, 0, At(c.x, c.y));
    Pump();
    return seconds;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    int steps = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    int reps = argc > 2 ? std::max(1, atoi(argv[2])) : 7;

    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &ParentProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = "MelvoxSliderBench";
    ::RegisterClassA(&wc);
    HWND top = ::CreateWindowExA(0, wc.lpszClassName, "bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                 kWidth + 20, 140, nullptr, nullptr, wc.hInstance, nullptr);
    CWnd parent;
    parent.Attach(top);

    CuvSlider slider;
    slider.fnCreate(&parent, 1, RECT{10, 10, 10 + kWidth, 40}, kNotify);
    slider.fnSetRange(kRange, FALSE);
    slider.fnSetMark(1000, 5000);
    slider.fnSetPos(kRange / 2);

    CuvPreviewSlider preview;
    preview.fnCreate(&parent, 2, RECT{10, 50, 10 + kWidth, 78}, kNotify);
    preview.fnShowTrimHandle(FALSE);
    preview.fnSetRange(kRange, TRUE);
    preview.fnSetMark(0, kRange);
    preview.fnSetPos(kRange / 2);

    HWND trackbar = ::CreateWindowExA(0, TRACKBAR_CLASSA, "", WS_CHILD | WS_VISIBLE | TBS_HORZ | TBS_BOTH, 10,
                                      90, kWidth, 30, top, reinterpret_cast<HMENU>(3), wc.hInstance, nullptr);
    ::SendMessageA(trackbar, TBM_SETRANGEMIN, FALSE, 0);
    ::SendMessageA(trackbar, TBM_SETRANGEMAX, FALSE, kRange);
    ::SendMessageA(trackbar, TBM_SETPOS, TRUE, kRange / 2);
    ::SendMessageA(trackbar, TBM_SETSEL, TRUE, MAKELPARAM(1000, 5000));
    Pump();

    const Target targets[] = {
        {"slider", slider.m_hWnd, &SliderThumb, &slider},
        {"preview", preview.m_hWnd, &SliderThumb, &preview},
        {"trackbar", trackbar, &TrackbarThumb, trackbar},
    };
    for (const Target& t : targets)
        DragSteps(t, 50); // warm up

    std::vector<double> times[3];
    for (int r = 0; r < reps; ++r)
        for (int k = 0; k < 3; ++k) {
            int i = (k + r) % 3; // each goes first in turn
            times[i].push_back(DragSteps(targets[i], steps));
        }
    double med[3];
    for (int i = 0; i < 3; ++i) {
        med[i] = Median(times[i]);
        printf("step_us_%s %.2f\n", targets[i].name, med[i] * 1e6);
    }
    printf("ratio_slider_vs_trackbar %.3f\n", med[0] / med[2]);
    printf("ratio_preview_vs_trackbar %.3f\n", med[1] / med[2]);

    for (const Target& t : targets) {
        std::vector<double> b;
        int handled = 0;
        for (int r = 0; r < reps; ++r)
            b.push_back(Burst(t, &handled));
        printf("burst1000_ms_%s %.3f\n", t.name, Median(b) * 1e3);
        printf("burst1000_steps_%s %d\n", t.name, handled);
    }
    printf("steps %d\nreps %d\n", steps, reps);

    ::DestroyWindow(trackbar);
    slider.DestroyWindow();
    preview.DestroyWindow();
    ::DestroyWindow(parent.Detach());
    return 0;
}
