// Dialog templates as the resource module may hold them: the layout reader
// must stay inside the bytes it is given, and what it accepts must agree
// with the header and stay the same when more bytes follow.
#include "DialogTemplateLayout.h"
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
bool same(const DlgTemplateLayout& a, const DlgTemplateLayout& b) {
    if (a.extended != b.extended || a.left != b.left || a.top != b.top || a.right != b.right ||
        a.bottom != b.bottom || a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (std::memcmp(&a.items[i], &b.items[i], sizeof a.items[i]) != 0) return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that a read one byte past the end is caught.
    std::vector<uint8_t> exact(data, data + size);
    DlgTemplateLayout layout;
    if (!fnReadDlgTemplateLayout(exact.data(), exact.size(), layout)) {
        if (!layout.items.empty()) __builtin_trap(); // a refused template leaves nothing behind
        return 0;
    }
    const bool ex = size >= 4 && data[2] == 0xFF && data[3] == 0xFF;
    uint16_t count;
    int16_t geometry[4];
    std::memcpy(&count, data + (ex ? 16 : 8), sizeof count);
    std::memcpy(geometry, data + (ex ? 18 : 10), sizeof geometry);
    if (layout.extended != ex || layout.items.size() != count) __builtin_trap();
    if (layout.left != geometry[0] || layout.top != geometry[1] || layout.right != geometry[0] + geometry[2] ||
        layout.bottom != geometry[1] + geometry[3])
        __builtin_trap();
    std::vector<uint8_t> longer(exact);
    longer.insert(longer.end(), 64, 0xA5);
    DlgTemplateLayout again;
    if (!fnReadDlgTemplateLayout(longer.data(), longer.size(), again) || !same(layout, again)) __builtin_trap();
    return 0;
}
