/*
 * Decodes one frame of a picture through WIC and gives out its palette and pixel rows. Opening
 * goes from factory to decoder to frame and stops at the first failure; the later calls work from
 * the frame that was kept. Rows come straight from it or through a converter cached between calls.
 * COM has to stay up on the thread for as long as these interfaces are held.
 */
#include "WicPicture.h"

namespace corimaging {

ComScope::ComScope() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE means COM was already up on this thread; it still adds a count, so it needs its own
    // CoUninitialize.
    m_uninit = hr == S_OK || hr == S_FALSE; // RPC_E_CHANGED_MODE: the thread's own apartment serves
}

ComScope::~ComScope() {
    if (m_uninit) CoUninitialize();
}

bool WicPicture::open(const char* path, UINT frame) {
    if (!path) return false;
    wchar_t wide[MAX_PATH + 1] = {};
    // The -1 converts the terminator as well, so 259 wide characters are the most that fit; a
    // longer path fails and is not cut.
    if (!MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH)) return false;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(m_factory.put()))))
        return false;
    if (FAILED(m_factory->CreateDecoderFromFilename(wide, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                    m_decoder.put())))
        return false;
    return openFrame(frame);
}

bool WicPicture::openFrame(UINT frame) {
    if (FAILED(m_decoder->GetFrameCount(&m_frames)) || frame >= m_frames) return false;
    if (FAILED(m_decoder->GetFrame(frame, m_frame.put()))) return false;
    if (FAILED(m_frame->GetSize(&m_width, &m_height)) || !m_width || !m_height) return false;
    WICPixelFormatGUID format;
    if (FAILED(m_frame->GetPixelFormat(&format))) return false;
    m_native = format;
    return true;
}

bool WicPicture::palette(std::vector<RGBQUAD>& colors) {
    colors.clear();
    if (!m_frame) return false;
    ComPtr<IWICPalette> p;
    if (FAILED(m_factory->CreatePalette(p.put())) || FAILED(m_frame->CopyPalette(p.get()))) return false;
    UINT count = 0;
    if (FAILED(p->GetColorCount(&count)) || count == 0 || count > 256) return false;
    std::vector<WICColor> argb(count);
    if (FAILED(p->GetColors(count, argb.data(), &count))) return false;
    colors.resize(count);
    for (UINT i = 0; i < count; ++i) {
        // WICColor is 0xAARRGGBB: 0xFF102030 gives blue 0x30, green 0x20 and red 0x10, and the
        // alpha is dropped.
        colors[i].rgbBlue = static_cast<BYTE>(argb[i]);
        colors[i].rgbGreen = static_cast<BYTE>(argb[i] >> 8);
        colors[i].rgbRed = static_cast<BYTE>(argb[i] >> 16);
        colors[i].rgbReserved = 0;
    }
    return true;
}

IWICBitmapSource* WicPicture::source(Pixels pixels) {
    if (!m_frame) return nullptr;
    if (pixels == Pixels::Native) return m_frame.get();
    const GUID& wanted = pixels == Pixels::Bgr24 ? GUID_WICPixelFormat24bppBGR : GUID_WICPixelFormat32bppBGRA;
    if (IsEqualGUID(m_native, wanted)) return m_frame.get();
    if (!m_converter || !IsEqualGUID(m_converted, wanted)) {
        m_converter.reset();
        if (FAILED(m_factory->CreateFormatConverter(m_converter.put()))) return nullptr;
        if (FAILED(m_converter->Initialize(m_frame.get(), wanted, WICBitmapDitherTypeNone, nullptr, 0.0,
                                           WICBitmapPaletteTypeCustom))) {
            // m_converted may still name an earlier format, so an uninitialized converter left
            // here would pass as ready when that format is asked for again.
            m_converter.reset();
            return nullptr;
        }
        m_converted = wanted;
    }
    return m_converter.get();
}

bool WicPicture::copyRect(Pixels pixels, const WICRect& rect, UINT stride, std::uint8_t* out) {
    IWICBitmapSource* src = source(pixels);
    if (!src || !out || rect.Height <= 0) return false;
    // out must hold stride times Height bytes: 10 rows at a stride of 400 take 4000.
    return SUCCEEDED(src->CopyPixels(&rect, stride, stride * static_cast<UINT>(rect.Height), out));
}

} // namespace corimaging
