// The library's modal information box about one file, built from an
// in-memory template so the library needs no resource module. The file's
// name heads it in bold, its folder path below (elided in the middle when
// long, the whole path in a tooltip); then one row per fact, each stated
// once; the box is as wide as its longest fact.
#pragma once
#include "MediaDescription.h"
#include "afxhandles.h"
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
    static constexpr int kName = 300, kPath = 301, kTopRule = 302, kBottomRule = 303;
    const std::vector<std::pair<std::string, std::string>>& rows() const { return m_rows; }

    // `path` fitted into `width` pixels in `dc`'s font: the file name kept
    // whole as long as it fits, the folders cut in the middle ("...").
    static std::string elidePath(HDC dc, const std::string& path, int width);

private:
    static INT_PTR CALLBACK proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
    std::vector<WORD> buildTemplate() const;
    void layOut(HWND dlg);

    std::string m_path, m_name, m_title;
    std::vector<std::pair<std::string, std::string>> m_rows;
    afx::unique_hfont m_bold;
};

} // namespace cormedia
