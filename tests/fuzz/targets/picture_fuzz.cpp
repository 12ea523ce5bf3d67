// Picture headers (BMP, PNG with its chunk and checksum walk, JPEG, GIF,
// TIFF, EMF) read from memory as the file library reads them from a file.
#include "PictureHeader.h"
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
struct File {
    const std::vector<uint8_t>* bytes;
};

bool readAt(void* context, std::uint64_t offset, void* out, std::uint32_t size) {
    const std::vector<uint8_t>& b = *static_cast<File*>(context)->bytes;
    // The reader promises never to ask outside the file.
    if (offset > b.size() || size > b.size() - offset) __builtin_trap();
    if (size) std::memcpy(out, b.data() + offset, size);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    File file{&bytes};
    corfile::PictureHeaderReader reader(readAt, &file, bytes.size());
    const corfile::PictureHeader h = reader.read();
    if (h.format > corfile::kFmtEmf || h.color > corfile::kColorCmyk) __builtin_trap();
    if (!h.valid) return 0; // described as damaged: the file check refuses it, whatever else it says
    if (h.format == corfile::kFmtUnknown || h.paletteColors > 256 || h.channels > 8) __builtin_trap();
    if (h.format != corfile::kFmtEmf && (h.width == 0 || h.height == 0 || h.color == corfile::kColorNone))
        __builtin_trap();
    // Every frame after the first takes bytes of its own.
    if (h.frames == 0 || (h.frames > 1 && h.frames > size)) __builtin_trap();
    return 0;
}
