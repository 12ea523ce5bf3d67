// The geometry a dialog template holds, read from its bytes alone: the
// dialog's rectangle and each control's, classic (DLGTEMPLATE) or extended
// (DLGTEMPLATEEX). No Windows calls, so the reader also builds natively.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct DlgTemplateItem {
    std::uint32_t exStyle = 0, style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t id = 0;
};

struct DlgTemplateLayout {
    bool extended = false;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0; // template units
    std::vector<DlgTemplateItem> items;
};

// False, with `out` emptied, when the template is cut short anywhere up to
// the end of its last item; never reads outside data[0, size).
bool fnReadDlgTemplateLayout(const std::uint8_t* data, std::size_t size, DlgTemplateLayout& out);
