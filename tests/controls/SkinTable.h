// The skin files every control loads and the pixel sizes their code relies
// on. Each control family lists its files in a file of its own in skin/:
//
//     static const skintable::File kFiles[] = {
//         {"dEDUUser\\Slider\\Slider_N.png", 11, 16},
//         {"dEDUUser\\Slider\\SliderPanel_T.png", 0, 8}, // any width
//     };
//     [[maybe_unused]] static const skintable::Family family("slider", kFiles);
//
// SkinFiles.EveryFileExistsAtItsSize checks them all against the skin the
// build put into the module image folder.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace skintable {

struct File {
    const char* path; // below the module image folder
    int width;        // 0: any width
    int height;       // 0: any height
};

struct Row {
    std::string family;
    File file;
};

std::vector<Row>& rows();

struct Family {
    template <std::size_t N> Family(const char* name, const File (&files)[N]) {
        for (const File& f : files)
            rows().push_back(Row{name, f});
    }
};

} // namespace skintable
