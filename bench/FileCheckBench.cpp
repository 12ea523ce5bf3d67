// The picture check against the bare platform: ufnCheckImageFile (the file
// library's description from the headers, a corbase buffer, the decode
// through WIC into it) against a bare WIC decode of the same file into a
// buffer of the same rows, alternating which runs first.
// `filecheck_bench.exe FILE REPS` prints `key value` lines, in seconds.
#include "BenchClock.h"
#include "FileChecks.h"
#include <wincodec.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Factory, decoder, first frame, 24-bit BGR rows: what any caller of WIC
// needs to do to have the pixels.
bool bareDecode(const char* path) {
    wchar_t wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
    bool ok = false;
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    UINT w = 0, h = 0;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateDecoderFromFilename(wide, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                     &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&w, &h)) &&
        SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                        WICBitmapPaletteTypeCustom))) {
        const UINT stride = (w * 3 + 3) & ~3u;
        std::vector<BYTE> rows(static_cast<size_t>(stride) * h);
        ok = SUCCEEDED(converter->CopyPixels(nullptr, stride, static_cast<UINT>(rows.size()), rows.data()));
    }
    if (converter) converter->Release();
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    if (factory) factory->Release();
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: filecheck_bench FILE REPS\n");
        return 2;
    }
    const char* path = argv[1];
    const int reps = std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 5;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (!ufnCheckImageFile(nullptr, path, FALSE) || !bareDecode(path)) {
        std::printf("error the file does not decode\n");
        return 1;
    }
    std::vector<double> ours, bare, ratios;
    for (int i = 0; i < reps; ++i) {
        double a = 0, b = 0;
        for (int pass = 0; pass < 2; ++pass) {
            if ((pass + i) % 2 == 0) {
                const double t = bench::now();
                ufnCheckImageFile(nullptr, path, FALSE);
                a = bench::now() - t;
            } else {
                const double t = bench::now();
                bareDecode(path);
                b = bench::now() - t;
            }
        }
        ours.push_back(a);
        bare.push_back(b);
        ratios.push_back(a / b);
    }
    std::printf("check_seconds %.5f\nbare_seconds %.5f\nratio %.3f\n", bench::median(ours), bench::median(bare),
                bench::median(ratios));
    CoUninitialize();
    return 0;
}
