// What a picture file says about itself in its headers: format, size,
// channels, palette, frames. Reads headers only; pixels are the codecs'.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace corfile {

// The values of corfile.h's CORFILE_FMT_* and CORFILE_COLOR_* (checked where
// both are seen), so that this reader needs no Windows header.
enum : unsigned { kFmtUnknown, kFmtBmp, kFmtPng, kFmtJpeg, kFmtGif, kFmtTiff, kFmtEmf };
enum : unsigned { kColorNone, kColorGray, kColorIndexed, kColorRgb, kColorGrayAlpha, kColorRgbAlpha, kColorCmyk };

struct PictureHeader {
    unsigned format = 0; // kFmt*
    bool valid = false;  // the header holds together
    std::uint32_t width = 0, height = 0;
    std::uint32_t bitsPerSample = 0, channels = 0, bitDepth = 0;
    unsigned color = 0; // kColor*
    std::uint32_t paletteColors = 0;
    std::uint32_t frames = 1;
};

// Reads the header of the file's first bytes (`head`) and, for formats whose
// frames are chained through the file, more of it through `readAt`.
class PictureHeaderReader {
public:
    using ReadAt = bool (*)(void* context, std::uint64_t offset, void* out, std::uint32_t size);
    PictureHeaderReader(ReadAt readAt, void* context, std::uint64_t fileSize)
        : m_readAt(readAt), m_context(context), m_size(fileSize) {}
    PictureHeader read();

private:
    bool at(std::uint64_t offset, void* out, std::uint32_t size) const;
    void bmp(PictureHeader& h);
    void png(PictureHeader& h);
    bool chunkIntact(std::uint64_t offset, std::uint32_t length) const;
    void gif(PictureHeader& h);
    void jpeg(PictureHeader& h);
    void tiff(PictureHeader& h, bool big);
    void emf(PictureHeader& h);

    ReadAt m_readAt;
    void* m_context;
    std::uint64_t m_size;
};

} // namespace corfile
