// Every file of the skin, folder by folder, at natural size and enlarged.
#include <algorithm>
#include <string>
#include <vector>
#include "DrawHelpers.h"
#include "Gallery.h"

namespace {
// Gathers the .png files below the image folder and shows them under one heading per run of files
// from the same folder. collect() calls itself for each subfolder and appends to a single list,
// with paths relative to the root; the page sorts that list without regard to case before it lays
// it out.
void collect(const std::string& root, const std::string& relative, std::vector<std::string>& files) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((root + relative + "*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            collect(root, relative + name + "\\", files);
        else if (name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".png") == 0)
            files.push_back(relative + name);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}
} // namespace

GALLERY_PAGE(skin, "Skin files") {
    std::vector<std::string> files;
    collect(ufnGetImageFolder(), "", files);
    std::sort(files.begin(), files.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    gallery::Sheet& sheet = page.sheet(1000);
    // No folder part can equal this, being empty or ending in a backslash, so the first file opens
    // a section too.
    std::string folder = "-";
    for (const std::string& file : files) {
        // Without a backslash rfind gives npos, and npos + 1 wraps to 0: an empty folder.
        std::string here = file.substr(0, file.rfind('\\') + 1);
        if (here != folder) {
            folder = here;
            sheet.section(folder.empty() ? "(image folder)" : folder);
        }
        sheet.skinFile(file, 3);
    }
}
