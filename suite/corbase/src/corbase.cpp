// Pixel buffers in a registry of ids with generations: a caller's id is
// looked up, never dereferenced.
#include "corbase.h"
#include "LiveRegistry.h"
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace {

// The sizes, stride and pixels are set before the id is handed out and stay fixed afterwards, so
// the mutex has only the locks count to guard.
struct PixelBuffer {
    int width = 0, height = 0, bits = 0;
    DWORD stride = 0;
    std::vector<std::uint8_t> pixels;
    std::mutex lock;
    int locks = 0;
};

cormedia::LiveRegistry<PixelBuffer>& buffers() {
    // Never destroyed: a host may free its buffers after this DLL's statics.
    static auto* r = new cormedia::LiveRegistry<PixelBuffer>(cormedia::kLivePixelBuffer);
    return *r;
}

bool validBits(int bits) {
    return bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 48;
}

// The body's int becomes the export's result, so each body passed here must return 0 for failure
// and non-zero for success.
template <typename F> int guarded(F&& f) {
    try {
        return f();
    } catch (...) {
        return 0; // out of memory and the like: a failure, never an escape
    }
}

} // namespace

extern "C" {

CORBASE_API int __cdecl corBufAlloc(CORBUF* buffer, int bits, int width, int height, DWORD flags,
                                    DWORD reserved) {
    if (!buffer) return 0;
    *buffer = 0;
    if (!validBits(bits) || flags || reserved) return 0;
    if (width < 1 || height < 1 || width > CORBUF_MAX_SIDE || height > CORBUF_MAX_SIDE) return 0;
    // Whole 32-bit units per row, times 4: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, 16 bytes. The 64-bit type matters for the product below: 32767 x 32767 at 48 bits
    // needs over 6 billion bytes, which would wrap in 32 bits and could slip under the limit.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    const std::uint64_t bytes = stride * static_cast<std::uint64_t>(height);
    if (bytes > CORBUF_MAX_BYTES) return 0;
    return guarded([&] {
        // Filled completely before it is registered, so no caller can find a half-built buffer. An
        // exception on the way leaves the caller's id at the 0 set above.
        auto b = std::make_shared<PixelBuffer>();
        b->width = width;
        b->height = height;
        b->bits = bits;
        b->stride = static_cast<DWORD>(stride);
        b->pixels.assign(static_cast<size_t>(bytes), 0);
        *buffer = buffers().add(std::move(b));
        return *buffer ? 1 : 0;
    });
}

CORBASE_API int __cdecl corBufLock(CORBUF buffer, int mode, void** pixels) {
    if (!pixels) return 0;
    *pixels = nullptr;
    // The mode is only range-checked, not stored. Locks are counted and do not exclude one
    // another, so callers that share a buffer must agree on who writes.
    if (mode < CORBUF_LOCK_READ || mode > CORBUF_LOCK_READWRITE) return 0;
    return guarded([&] {
        auto b = buffers().find(buffer);
        if (!b) return 0;
        std::lock_guard<std::mutex> hold(b->lock);
        ++b->locks;
        *pixels = b->pixels.data();
        return 1;
    });
}

CORBASE_API int __cdecl corBufUnlock(CORBUF buffer) {
    return guarded([&] {
        auto b = buffers().find(buffer);
        if (!b) return 0;
        std::lock_guard<std::mutex> hold(b->lock);
        // An unmatched unlock fails here; a count below zero would read as locked in corBufFree.
        if (b->locks == 0) return 0;
        --b->locks;
        return 1;
    });
}

CORBASE_API int __cdecl corBufFree(CORBUF buffer) {
    return guarded([&] {
        auto b = buffers().find(buffer);
        if (!b) return 0;
        {
            std::lock_guard<std::mutex> hold(b->lock);
            // One lock left is enough to refuse; the caller has to unlock as often as it locked,
            // then free again.
            if (b->locks) return 0;
        }
        return buffers().remove(buffer) ? 1 : 0;
    });
}

CORBASE_API int __cdecl corBufGetInfo(CORBUF buffer, CORBUFINFO* info) {
    // A larger dwSize is accepted too; only the fields known here are written, and dwSize stays as
    // the caller set it.
    if (!info || info->dwSize < sizeof(CORBUFINFO)) return 0;
    return guarded([&] {
        auto b = buffers().find(buffer);
        if (!b) return 0;
        std::lock_guard<std::mutex> hold(b->lock);
        info->nWidth = b->width;
        info->nHeight = b->height;
        info->nBits = b->bits;
        info->dwStride = b->stride;
        info->dwBytes = static_cast<DWORD>(b->pixels.size());
        info->nLocks = b->locks;
        return 1;
    });
}

CORBASE_API int __cdecl corBufCount(void) {
    return static_cast<int>(buffers().size());
}

} // extern "C"
