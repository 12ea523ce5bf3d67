// Speed of the skinned control kit, side by side in one process:
//   controls_bench buttons REPS   repainting a CuButtonEx (opaque and ARGB
//                                 skins) against a system push button
//   controls_bench fill REPS      fnTile and fnPaint9Cell over 1024 x 768
//                                 against one StretchBlt / AlphaBlend
// Prints "key value" lines: microseconds per operation, medians of REPS.
#include <objbase.h>
#include <gdiplus.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "BenchClock.h"
#include "CuButtonEx.h"
#include "DrawHelpers.h"
#include "IuImage.h"
#include "afxwin.h"

namespace {
using bench::median;
using bench::now;

// Microseconds per call of `op`, median over reps rounds of `inner` calls.
template <class Op> double timeIt(int reps, int inner, Op op) {
    // Holds one average per round, so a single slow call is spread over inner calls and a slow
    // round is then dropped by the median.
    std::vector<double> runs;
    op(); // warm-up: caches, back buffers
    for (int r = 0; r < reps; ++r) {
        const double t0 = now();
        for (int i = 0; i < inner; ++i)
            op();
        // Seconds become microseconds per call: a round of 200 calls taking 0.004 s gives 0.004 *
        // 1e6 / 200 = 20.
        runs.push_back((now() - t0) * 1e6 / inner);
    }
    return median(runs);
}

void report(const char* key, double value) {
    std::printf("%s %.2f\n", key, value);
}

// The process id keeps two benchmarks running at once out of each other's files. The result ends
// in a backslash, so callers append a bare file name, and they must create the folder themselves.
std::string tempFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "mvx bench " + std::to_string(GetCurrentProcessId()) + "\\";
}

// Writes a GDI+ image to path through the PNG encoder.
bool savePng(Gdiplus::GpImage* image, const std::string& path) {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    UINT count = 0, size = 0;
    // This first call only asks for sizes. The byte size is larger than count structures, because
    // the strings their pointers refer to lie in the same block, so buf has to outlive every use
    // of codecs.
    GdipGetImageEncodersSize(&count, &size);
    std::vector<BYTE> buf(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buf.data());
    GdipGetImageEncoders(count, size, codecs);
    bool ok = false;
    for (UINT i = 0; i < count; ++i)
        if (lstrcmpiW(codecs[i].MimeType, L"image/png") == 0) {
            std::wstring wide(path.begin(), path.end());
            ok = GdipSaveImageToFile(image, wide.c_str(), &codecs[i].Clsid, nullptr) == Ok;
        }
    return ok;
}

// The default skin flattened onto the dialog face as a 24-bit PNG: the same
// look drawn the opaque road.
bool writeOpaqueSkin(const std::string& path) {
    using namespace Gdiplus;
    using namespace Gdiplus::DllExports;
    IuImage* skin = ufnCreateImage();
    bool ok = false;
    if (skin && skin->fnLoadFromFolder(ufnGetImageFolder(), "dEDUUser\\CuButtonEx\\Button.png", nullptr, 0, 0,
                                       0, 0)) {
        const SIZE s = skin->fnGetSize();
        GpBitmap* flat = nullptr;
        // With no pixels passed in, GDI+ allocates them itself. The 24-bit format has no alpha
        // channel, so the saved PNG carries none either.
        GdipCreateBitmapFromScan0(s.cx, s.cy, 0, PixelFormat24bppRGB, nullptr, &flat);
        GpGraphics* g = nullptr;
        GdipGetImageGraphicsContext(flat, &g);
        HDC dc = nullptr;
        GdipGetDC(g, &dc);
        RECT rc = {0, 0, s.cx, s.cy};
        // The face colour has to be there before the skin is drawn, since the skin's translucent
        // pixels blend with whatever lies beneath them.
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        skin->fnDraw(dc, 0, 0, 0, 0);
        // GDI drawing belongs to the bitmap only once the DC is released, so this comes before the
        // graphics object is deleted and the picture saved.
        GdipReleaseDC(g, dc);
        GdipDeleteGraphics(g);
        ok = savePng(flat, path);
        GdipDisposeImage(flat);
    }
    if (skin) skin->fnRelease();
    return ok;
}

LRESULT CALLBACK hostProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(wnd, msg, wp, lp);
}

// Puts six buttons on one host window, a system, an ARGB and an opaque one for text and again for
// icons, and times a forced repaint of each in turn. Returns 1 when the opaque skin cannot be
// made.
int benchButtons(int reps) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = hostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = "MvxBenchHost";
    RegisterClassA(&wc);
    // The host must be visible: a hidden window gathers no update region, and UpdateWindow would
    // then send no WM_PAINT to its children.
    HWND host = CreateWindowExA(0, "MvxBenchHost", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr,
                                nullptr, wc.hInstance, nullptr);
    CWnd* parent = CWnd::FromHandle(host);
    const std::string folder = tempFolder();
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string opaqueSkin = folder + "ButtonOpaque.png";
    if (!writeOpaqueSkin(opaqueSkin)) {
        std::fprintf(stderr, "no default skin to flatten\n");
        return 1;
    }
    const DWORD style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_CENTER | BS_VCENTER;
    // The system buttons sit 40 pixels below these and the opaque ones start at 100, so none
    // overlap: the icons span 10 to 42, 50 to 82 and 100 to 132 vertically.
    const RECT text = {10, 10, 85, 33}, icon = {100, 10, 132, 42};
    HWND systemText = CreateWindowExA(0, "BUTTON", "OK", style, text.left, text.top + 40, 75, 23, host,
                                      nullptr, wc.hInstance, nullptr);
    HWND systemIcon = CreateWindowExA(0, "BUTTON", "", style, icon.left, icon.top + 40, 32, 32, host, nullptr,
                                      wc.hInstance, nullptr);
    CuButtonEx argbText, opaqueText, argbIcon, opaqueIcon;
    argbText.Create("OK", style, text, parent, 1);
    opaqueText.Create("OK", style, RECT{10, 100, 85, 123}, parent, 2);
    argbIcon.Create("", style, icon, parent, 3);
    opaqueIcon.Create("", style, RECT{100, 100, 132, 132}, parent, 4);
    for (CuButtonEx* b : {&argbText, &opaqueText, &argbIcon, &opaqueIcon})
        b->fnInitButton(FALSE);
    opaqueText.fnSetImage(opaqueSkin.c_str(), nullptr, 0, 0, 24, 24, FALSE, TRUE);
    argbIcon.fnSetImage("DAZ\\MELVOX\\CutCFBt.png", "DAZ\\MELVOX\\CutCFBt-M.png", 0, 0, 32, 32, FALSE, FALSE);
    opaqueIcon.fnSetImage("DAZ\\MELVOX\\CutCFBt.png", nullptr, 0, 0, 32, 32, FALSE, FALSE);
    const int inner = 200;
    auto repaint = [](HWND w) {
        return [w] {
            // Invalidating only marks the area; UpdateWindow then sends WM_PAINT straight to the
            // window procedure. The repaint is over when the call returns, so no message loop is
            // needed inside the timing.
            InvalidateRect(w, nullptr, TRUE);
            UpdateWindow(w);
        };
    };
    // Alternate the contenders so drift hits them alike.
    std::vector<double> sysT, argbT, opqT, sysI, argbI, opqI;
    // Each timeIt call runs a single round, so it yields one average of 200 repaints after its own
    // warm-up. The medians are taken over the rounds of this outer loop.
    for (int r = 0; r < reps; ++r) {
        sysT.push_back(timeIt(1, inner, repaint(systemText)));
        argbT.push_back(timeIt(1, inner, repaint(argbText.m_hWnd)));
        opqT.push_back(timeIt(1, inner, repaint(opaqueText.m_hWnd)));
        sysI.push_back(timeIt(1, inner, repaint(systemIcon)));
        argbI.push_back(timeIt(1, inner, repaint(argbIcon.m_hWnd)));
        opqI.push_back(timeIt(1, inner, repaint(opaqueIcon.m_hWnd)));
    }
    report("button_text_system_us", median(sysT));
    report("button_text_argb_us", median(argbT));
    report("button_text_opaque_us", median(opqT));
    report("button_icon_system_us", median(sysI));
    report("button_icon_argb_us", median(argbI));
    report("button_icon_opaque_us", median(opqI));
    for (CuButtonEx* b : {&argbText, &opaqueText, &argbIcon, &opaqueIcon})
        b->DestroyWindow();
    DestroyWindow(host);
    // The file goes first, because RemoveDirectoryA only removes an empty folder.
    DeleteFileA(opaqueSkin.c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}

// A 30 x 30 picture in ARGB (half transparent edges) or opaque, from code.
IuImage* makeCell(bool alpha, HBITMAP* premultiplied) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 30;
    // A negative height makes the rows run top down, so px[y * 30 + x] addresses row y from the
    // top.
    bi.bmiHeader.biHeight = -30;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<DWORD*>(bits);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // With alpha, each pixel whose x + y divides by 3 is half transparent, which gives
            // diagonal stripes: (1, 2) gets 0x80, (1, 1) gets 0xFF.
            const DWORD a = alpha ? ((x + y) % 3 ? 0xFF : 0x80) : 0xFF;
            // Colours are stored premultiplied, as AlphaBlend expects. At x = 10 and alpha 128,
            // red is 80 * 128 / 255 = 40.
            const DWORD r = (x * 8) * a / 255, g = (y * 8) * a / 255, b = 0x80 * a / 255;
            px[y * 30 + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    IuImage* image = ufnCreateImage();
    if (alpha) {
        // GDI+ wants straight alpha; AlphaBlend the premultiplied copy.
        std::vector<DWORD> straight(px, px + 900);
        for (DWORD& p : straight) {
            const DWORD a = p >> 24;
            // Undoes the premultiplication, with integer loss: 40 * 255 / 128 gives 79 where the
            // colour began as 80. The test on a avoids dividing by zero.
            auto un = [a](DWORD c) { return a ? std::min<DWORD>(255, c * 255 / a) : 0; };
            p = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
        }
        // Through a PNG file, the road a skin takes: a 32-bit ARGB picture.
        using namespace Gdiplus;
        using namespace Gdiplus::DllExports;
        GpBitmap* bmp = nullptr;
        // The stride is 30 pixels of 4 bytes, 120. GDI+ uses this buffer without copying it, so
        // straight must stay alive until the bitmap is disposed of.
        GdipCreateBitmapFromScan0(30, 30, 120, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(straight.data()),
                                  &bmp);
        const std::string folder = tempFolder();
        CreateDirectoryA(folder.c_str(), nullptr);
        const std::string path = folder + "cell.png";
        savePng(bmp, path);
        GdipDisposeImage(bmp);
        if (!image->fnLoadFromFile(path.c_str(), nullptr, 0, 0, 0, 0)) std::fprintf(stderr, "no ARGB cell\n");
    } else {
        image->fnAttachBitmap(dib, nullptr);
    }
    *premultiplied = dib;
    return image;
}

// Times tiling, nine-cell painting and one plain GDI stretch on the same off-screen target, first
// with the opaque cell and then with the ARGB one.
int benchFill(int reps) {
    using AlphaBlendFn = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
    HMODULE msimg = LoadLibraryA("msimg32.dll");
    auto alphaBlend =
        msimg ? reinterpret_cast<AlphaBlendFn>(reinterpret_cast<void*>(GetProcAddress(msimg, "AlphaBlend")))
              : nullptr;
    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and would yield
    // a monochrome target.
    HBITMAP targetBmp = CreateCompatibleBitmap(screen, 1024, 768);
    HGDIOBJ oldTarget = SelectObject(target, targetBmp);
    const RECT all = {0, 0, 1024, 768};
    HDC src = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    const int inner = 3;
    for (bool alpha : {false, true}) {
        HBITMAP dib = nullptr;
        IuImage* image = makeCell(alpha, &dib);
        HGDIOBJ oldSrc = SelectObject(src, dib);
        std::vector<double> tile, nine, one;
        for (int r = 0; r < reps; ++r) {
            tile.push_back(timeIt(1, inner, [&] { image->fnTile(target, &all, 0, 0, 10, 10); }));
            nine.push_back(timeIt(1, inner, [&] { image->fnPaint9CellAll(target, &all); }));
            // The yardstick covers the same 1024 x 768 pixels in one call. AC_SRC_ALPHA reads
            // premultiplied colours, which is why src holds the DIB and not the straight copy.
            one.push_back(timeIt(1, inner, [&] {
                if (alpha && alphaBlend)
                    alphaBlend(target, 0, 0, 1024, 768, src, 0, 0, 30, 30,
                               BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
                else
                    StretchBlt(target, 0, 0, 1024, 768, src, 0, 0, 30, 30, SRCCOPY);
            }));
        }
        const std::string road = alpha ? "argb" : "opaque";
        report(("fill_" + road + "_tile10_us").c_str(), median(tile));
        report(("fill_" + road + "_nine_us").c_str(), median(nine));
        report(("fill_" + road + (alpha ? "_alphablend_us" : "_stretchblt_us")).c_str(), median(one));
        // A bitmap cannot be deleted while selected into a DC, so the old one goes back first; the
        // target is treated the same way below.
        SelectObject(src, oldSrc);
        DeleteObject(dib);
        image->fnRelease();
    }
    const std::string folder = tempFolder();
    DeleteFileA((folder + "cell.png").c_str());
    RemoveDirectoryA(folder.c_str());
    DeleteDC(src);
    SelectObject(target, oldTarget);
    DeleteObject(targetBmp);
    DeleteDC(target);
    // The alphaBlend pointer leads into this library, so it is freed only after the last fill.
    if (msimg) FreeLibrary(msimg);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    // At least one round is needed, as median reads elements that an empty vector lacks. atoi
    // gives 0 for text that is no number, which becomes 1 here.
    const int reps = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;
    if (argc >= 2 && std::string(argv[1]) == "buttons") return benchButtons(reps);
    if (argc >= 2 && std::string(argv[1]) == "fill") return benchFill(reps);
    std::fprintf(stderr, "usage: controls_bench buttons|fill [REPS]\n");
    return 2;
}
