// The module-folder rule and the bounded append behind the module image folder.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "ModuleFolder.h"

namespace {
// Checks by table how a module path is cut to its folder and how a subfolder name is appended
// within a fixed buffer. Each row gives an input, a size or length and whether the result fits; a
// result that does not fit must come back as an empty string, not a shortened one. The buffers are
// filled with 'x' beforehand, so a write past the stated size shows up.
struct FolderCase {
    const char* path;
    std::size_t size;
    const char* folder;
    bool fits;
};

const FolderCase kFolderCases[] = {
    {"D:\\A\\B\\Melvox.dll", 1024, "D:\\A\\B\\", true},
    {"C:\\Suite\\Melvox.dll", 1024, "C:\\Suite\\", true},
    {"Melvox.dll", 1024, "", true},
    {nullptr, 1024, "", true},
    {"", 1024, "", true},
    {"C:\\", 1024, "C:\\", true},
    {"\\\\server\\share\\Melvox.dll", 1024, "\\\\server\\share\\", true},
    {"C:\\Path With Spaces\\sub\\", 1024, "C:\\Path With Spaces\\sub\\", true},
    {"C:/forward/slashes/Melvox.dll", 1024, "", true},
    // "D:\A\B\" is 7 characters: it needs 8 bytes with the NUL.
    {"D:\\A\\B\\Melvox.dll", 8, "D:\\A\\B\\", true},
    {"D:\\A\\B\\Melvox.dll", 7, "", false},
    {"D:\\A\\B\\Melvox.dll", 1, "", false},
};

// The size handed over may be smaller than the real buffer, which leaves bytes behind it to
// inspect.
TEST(ModuleFolder, CutsAfterTheLastBackslash) {
    for (const FolderCase& c : kFolderCases) {
        char folder[1024];
        std::memset(folder, 'x', sizeof folder);
        bool fits = fnGetModuleFolder(c.path, folder, c.size);
        std::string label = c.path ? c.path : "(null)";
        EXPECT_EQ(fits, c.fits) << label << " size " << c.size;
        EXPECT_STREQ(folder, c.folder) << label << " size " << c.size;
        // Nothing beyond the given size is touched.
        if (c.size < sizeof folder) {
            // With size 8 the NUL sits at index 7 and index 8 must still hold 'x'. Rows of size
            // 1024 skip this, since that index lies outside the array.
            EXPECT_EQ(folder[c.size], 'x') << label;
        }
    }
}

TEST(ModuleFolder, ImageFolderIsTheModuleFolderPlusBitmap) {
    char folder[1024], image[1028];
    ASSERT_TRUE(fnGetModuleFolder("D:\\A\\B\\Melvox.dll", folder, sizeof folder));
    ASSERT_TRUE(fnAppendFolder(folder, "bitmap\\", image, sizeof image));
    EXPECT_STREQ(image, "D:\\A\\B\\bitmap\\");
}

struct AppendCase {
    // Seven characters of "bitmap\" and the NUL are added: 1020 + 7 + 1 is exactly 1028, while
    // 1021 needs 1029.
    std::size_t folderLength;
    bool fits;
};

// The longest folder that GetModuleFileNameA can hand back into 1024 bytes is
// 1023 characters; with "bitmap\" it must never run past the 1028 bytes.
const AppendCase kAppendCases[] = {{1020, true}, {1021, false}, {1023, false}, {0, true}};

TEST(ModuleFolder, AppendNeverRunsPastItsBuffer) {
    for (const AppendCase& c : kAppendCases) {
        std::string folder(c.folderLength, 'a');
        // Four spare bytes follow the 1028 that the call is told about, to catch an overrun.
        char image[1028 + 4];
        std::memset(image, 'x', sizeof image);
        bool fits = fnAppendFolder(folder.c_str(), "bitmap\\", image, 1028);
        EXPECT_EQ(fits, c.fits) << c.folderLength;
        if (c.fits) {
            EXPECT_EQ(std::string(image), folder + "bitmap\\");
        } else {
            EXPECT_STREQ(image, "") << c.folderLength;
        }
        for (std::size_t i = 1028; i < sizeof image; ++i) {
            EXPECT_EQ(image[i], 'x') << c.folderLength;
        }
    }
}
} // namespace
