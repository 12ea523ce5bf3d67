// One picture file opened through the system's imaging codecs (WIC), for
// the suite's file and document libraries. Not shipped on its own: both
// link it in. Nothing here throws; every failure is a false result.
#pragma once
#include <windows.h>
#include <wincodec.h>
#include <cstdint>
#include <vector>

namespace corimaging {

// COM for the length of one call: balanced, and harmless on a thread that
// already runs another apartment.
class ComScope {
public:
    ComScope();
    ~ComScope();
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool m_uninit = false;
};

template <typename T> class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T** put() {
        reset();
        return &m_p;
    }
    explicit operator bool() const { return m_p != nullptr; }
    void reset() {
        if (m_p) m_p->Release();
        m_p = nullptr;
    }

private:
    T* m_p = nullptr;
};

// What a caller wants the rows in.
enum class Pixels {
    Bgra32, // 8 bits a channel, blue first, alpha last (opaque pictures: 255)
    Bgr24,  // 8 bits a channel, blue first
    Native, // the decoder's own format, as nativeFormat() names it
};

class WicPicture {
public:
    WicPicture() = default;
    WicPicture(const WicPicture&) = delete;
    WicPicture& operator=(const WicPicture&) = delete;

    // Opens path and its frame. Needs a ComScope.
    bool open(const char* path, UINT frame = 0);
    UINT width() const { return m_width; }
    UINT height() const { return m_height; }
    const GUID& nativeFormat() const { return m_native; }
    UINT frames() const { return m_frames; }

    // The palette of an indexed frame (RGBQUAD order: blue, green, red, 0).
    bool palette(std::vector<RGBQUAD>& colors);
    // The rows of rect, top-down, each `stride` bytes, into out.
    bool copyRect(Pixels pixels, const WICRect& rect, UINT stride, std::uint8_t* out);

private:
    bool openFrame(UINT frame);
    IWICBitmapSource* source(Pixels pixels);

    ComPtr<IWICImagingFactory> m_factory;
    ComPtr<IWICBitmapDecoder> m_decoder;
    ComPtr<IWICBitmapFrameDecode> m_frame;
    ComPtr<IWICFormatConverter> m_converter;
    GUID m_converted = {};
    UINT m_width = 0, m_height = 0, m_frames = 0;
    GUID m_native = {};
};

} // namespace corimaging
