// The library's modal information box about one file, built from an
// in-memory template so the library needs no resource module.
#pragma once
#include "MediaDescription.h"
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

namespace cormedia {

class InfoDialog {
public:
    explicit InfoDialog(const MediaDescription& media);
    // IDOK when closed, -1 when the box could not be created.
    int show(HWND owner);

    // Control ids: labels kFirstLabel + row, values kFirstValue + row.
    static constexpr int kFirstLabel = 100;
    static constexpr int kFirstValue = 200;
    const std::vector<std::pair<std::string, std::string>>& rows() const { return m_rows; }

private:
    static INT_PTR CALLBACK proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
    std::vector<WORD> buildTemplate() const;

    std::string m_title;
    std::vector<std::pair<std::string, std::string>> m_rows;
};

} // namespace cormedia
