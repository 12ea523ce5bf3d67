// CuDialogLayout on templates made here, classic and extended, with and
// without a typeface, written into a resource module of their own.
#include "CuDialogLayout.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// One control in the template's units; extra is the creation data that follows its title.
struct Item {
    WORD id;
    short x, y, cx, cy;
    std::string className; // empty: the static class by ordinal
    std::vector<BYTE> extra;
};

// A dialog template in memory, in either layout.
std::vector<BYTE> fnTemplate(bool ex, bool font, short x, short y, short cx, short cy,
                             const std::vector<Item>& items) {
    std::vector<BYTE> out;
    // Writes the low byte first, as the template's fields are stored; dword and text are built on
    // it, so every field goes through here.
    auto word = [&](WORD w) { out.push_back(LOBYTE(w)), out.push_back(HIBYTE(w)); };
    auto dword = [&](DWORD d) { word(LOWORD(d)), word(HIWORD(d)); };
    auto text = [&](const std::string& s) {
        for (char c : s)
            word(static_cast<unsigned char>(c));
        word(0);
    };
    // DS_SETFONT tells a reader that the font fields follow the title; the flag and the fields
    // must be written together.
    const DWORD style = WS_POPUP | WS_CAPTION | (font ? DS_SETFONT : 0);
    if (ex) {
        // An extended template starts with version 1 and the mark 0xFFFF, then help id, extended
        // style and style. The classic one has only style and extended style, in the opposite
        // order. The item count therefore lies at byte 16 or at byte 8.
        word(1), word(0xFFFF), dword(0), dword(0), dword(style);
    } else {
        dword(style), dword(0);
    }
    word(static_cast<WORD>(items.size()));
    word(x), word(y), word(cx), word(cy);
    // No menu, the default window class, then the title.
    word(0), word(0), text("Layout");
    if (font) {
        // The point size; the extended form adds weight, italic and character set, 4 bytes more
        // before the typeface.
        word(8);
        if (ex) word(FW_NORMAL), out.push_back(0), out.push_back(0);
        text("MS Shell Dlg");
    }
    for (const Item& it : items) {
        // Each item starts on a multiple of 4 bytes counted from the template's start, so the
        // padding depends on all the text before it.
        while (out.size() % 4)
            out.push_back(0);
        if (ex) {
            dword(0), dword(0), dword(WS_CHILD | WS_VISIBLE);
        } else {
            dword(WS_CHILD | WS_VISIBLE), dword(0);
        }
        word(it.x), word(it.y), word(it.cx), word(it.cy);
        // The id takes 4 bytes in the extended form and 2 in the classic one.
        if (ex)
            dword(it.id);
        else
            word(it.id);
        // 0xFFFF says that a class ordinal follows instead of a name; 0x82 is the static control.
        if (it.className.empty())
            word(0xFFFF), word(0x82);
        else
            text(it.className);
        text("item");
        word(static_cast<WORD>(it.extra.size()));
        out.insert(out.end(), it.extra.begin(), it.extra.end());
    }
    return out;
}

// A copy of a small DLL of ours with these templates as RT_DIALOG resources.
class TemplateModule {
public:
    explicit TemplateModule(const std::vector<std::pair<WORD, std::vector<BYTE>>>& templates) {
        char folder[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        // With 0 as its number the call picks a unique name and creates the file, which the copy
        // then overwrites.
        GetTempFileNameA(folder, "lay", 0, m_path);
        char source[MAX_PATH];
        // cordraw.dll must already be loaded in this process, since its path is taken from the
        // loaded module.
        GetModuleFileNameA(GetModuleHandleA("cordraw.dll"), source, sizeof source);
        CopyFileA(source, m_path, FALSE);
        // FALSE keeps the resources the copy already has; the templates are added to them.
        HANDLE update = BeginUpdateResourceA(m_path, FALSE);
        for (const auto& t : templates)
            UpdateResourceA(update, RT_DIALOG, MAKEINTRESOURCEA(t.first),
                            MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), const_cast<BYTE*>(t.second.data()),
                            static_cast<DWORD>(t.second.size()));
        // FALSE writes the changes out; until this call the file does not hold the templates.
        EndUpdateResourceA(update, FALSE);
        // Mapped as data only, so resources can be read but none of the DLL's code runs.
        m_module = LoadLibraryExA(m_path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    ~TemplateModule() {
        // Freed first, because a file that is still mapped cannot be deleted.
        if (m_module) FreeLibrary(m_module);
        DeleteFileA(m_path);
    }
    // Null if the module could not be loaded, so tests assert on it before use; the handle is good
    // only while this object lives.
    HINSTANCE get() const { return m_module; }

private:
    char m_path[MAX_PATH] = {};
    HINSTANCE m_module = nullptr;
};

INT_PTR CALLBACK fnNoDialogProc(HWND, UINT, WPARAM, LPARAM) {
    // FALSE leaves every message to the dialog manager's default handling.
    return FALSE;
}

// The second item carries 4 bytes of creation data: a reader that does not skip them misses the
// third, whose id is checked below.
const std::vector<Item> kItems = {{101, 10, 20, 50, 14, "", {}},
                                  {102, 70, 40, 100, 30, "Button", {4, 0, 0, 0}},
                                  {103, 5, 120, 200, 12, "", {}}};

// The same template, built four ways.
struct Form {
    const char* name;
    bool ex, font;
};

class LayoutForms : public testing::TestWithParam<Form> {};

TEST_P(LayoutForms, ReadsGeometryAndMovesControlsToPixels) {
    const Form f = GetParam();
    auto bytes = fnTemplate(f.ex, f.font, 0, 0, 300, 200, kItems);
    TemplateModule module({{900, bytes}});
    ASSERT_NE(nullptr, module.get());
    CuDialogLayout layout(module.get(), 900);
    ASSERT_FALSE(layout.fnIsEmpty());
    EXPECT_EQ(0, layout.m_rcDialog[0]);
    EXPECT_EQ(0, layout.m_rcDialog[1]);
    EXPECT_EQ(300, layout.m_rcDialog[2]);
    EXPECT_EQ(200, layout.m_rcDialog[3]);
    ASSERT_EQ(3, layout.fnGetItemCount());
    EXPECT_EQ(101u, layout.fnGetItem(0)->dwID);
    EXPECT_EQ(10, layout.fnGetItem(0)->x);
    EXPECT_EQ(20, layout.fnGetItem(0)->y);
    EXPECT_EQ(103u, layout.fnGetItem(2)->dwID);
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE), layout.fnGetItem(1)->dwStyle);

    // The live dialog: laid out by the dialog manager first, then by the template at two scales.
    HWND dialog =
        CreateDialogIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATE>(bytes.data()),
                                   nullptr, fnNoDialogProc, 0);
    ASSERT_NE(nullptr, dialog);
    // Away from the template's 0, 0, so that a layout which moved the dialog would show.
    SetWindowPos(dialog, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CWnd wnd;
    // Only borrowed: the handle is detached again before the test destroys the dialog itself.
    wnd.Attach(dialog);
    struct Scale {
        float f;
        RECT item0; // left, top, width, height
    };
    // The template's numbers are taken as pixels times the factor, not as dialog units: at 1.5,
    // 10, 20, 50, 14 become 15, 30, 75, 21. The dialog becomes 450 by 300 as a whole window, frame
    // included.
    for (Scale s : {Scale{1.0f, {10, 20, 50, 14}}, Scale{1.5f, {15, 30, 75, 21}}}) {
        ASSERT_EQ(1, layout.fnApplyLayout(&wnd, s.f, s.f));
        RECT rc;
        GetWindowRect(dialog, &rc);
        EXPECT_EQ(static_cast<LONG>(300 * s.f), rc.right - rc.left) << s.f;
        EXPECT_EQ(static_cast<LONG>(200 * s.f), rc.bottom - rc.top) << s.f;
        EXPECT_EQ(40, rc.left) << "the dialog keeps its place";
        EXPECT_EQ(30, rc.top);
        GetWindowRect(GetDlgItem(dialog, 101), &rc);
        // Turns both corners from screen to client coordinates, which is what the template's
        // positions refer to.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
        EXPECT_EQ(s.item0.left, rc.left) << s.f;
        EXPECT_EQ(s.item0.top, rc.top) << s.f;
        // item0 holds width and height in its right and bottom fields, so they are compared with
        // differences.
        EXPECT_EQ(s.item0.right, rc.right - rc.left) << s.f;
        EXPECT_EQ(s.item0.bottom, rc.bottom - rc.top) << s.f;
    }
    EXPECT_EQ(1, layout.fnApplyLayout(&wnd, 0.0f, 1.0f)) << "a zero factor changes nothing";
    wnd.Detach();
    DestroyWindow(dialog);
}

// Both layouts with and without the font fields, since these shift where the first item begins.
INSTANTIATE_TEST_SUITE_P(Templates, LayoutForms,
                         testing::Values(Form{"Classic", false, false}, Form{"ClassicWithFont", false, true},
                                         Form{"Extended", true, false}, Form{"ExtendedWithFont", true, true}),
                         [](const testing::TestParamInfo<Form>& info) { return info.param.name; });

// Cut short anywhere, or claiming more than it holds: an empty layout that
// changes nothing, never a read past the end.
TEST(DialogLayout, TruncatedAndLyingTemplatesGiveAnEmptyLayout) {
    for (bool ex : {false, true}) {
        const auto whole = fnTemplate(ex, true, 0, 0, 300, 200, kItems);
        // The cut templates get ids from 1001 up and the three special ones 1 to 3, so all fit in
        // one module without clashing.
        std::vector<std::pair<WORD, std::vector<BYTE>>> templates;
        // Every length that stops inside the last item's fixed part or earlier.
        for (size_t n = 1; n + 14 < whole.size(); n += 3)
            templates.push_back(
                {static_cast<WORD>(1000 + n), std::vector<BYTE>(whole.begin(), whole.begin() + n)});
        auto moreItems = whole;
        // The low byte of the item count, at byte 16 after the extended header's fields or byte 8
        // after the classic ones.
        moreItems[ex ? 16 : 8] = 9; // nine items claimed, three there
        templates.push_back({1, moreItems});
        auto hugeExtra = fnTemplate(ex, false, 0, 0, 300, 200, {{101, 1, 1, 1, 1, "", {}}});
        // With no creation data the count is the last word of the template; it now claims 0x7FFF =
        // 32767 bytes that are not there.
        hugeExtra[hugeExtra.size() - 2] = 0xFF; // the creation data's count
        hugeExtra[hugeExtra.size() - 1] = 0x7F;
        templates.push_back({2, hugeExtra});
        // The last 12 bytes are the title "item" with its terminator, 10 bytes, and the creation
        // data's count, 2, so the data ends where the title would begin.
        auto unterminated = fnTemplate(ex, false, 0, 0, 300, 200, {{101, 1, 1, 1, 1, "Button", {}}});
        unterminated.resize(unterminated.size() - 12); // inside the class name's characters
        templates.push_back({3, unterminated});

        TemplateModule module(templates);
        ASSERT_NE(nullptr, module.get());
        CWnd wnd;
        // An unusual size, 77 by 55, so that any resizing by an empty layout is noticed after the
        // loop.
        wnd.Attach(CreateWindowA("Static", "", WS_POPUP, 5, 5, 77, 55, nullptr, nullptr, nullptr, nullptr));
        for (const auto& t : templates) {
            CuDialogLayout layout(module.get(), t.first);
            EXPECT_TRUE(layout.fnIsEmpty()) << "template " << t.first << (ex ? " extended" : " classic");
            EXPECT_EQ(0, layout.fnGetItemCount());
            // An empty layout returns 0, unlike a zero factor on a valid one, which returns 1 and
            // changes nothing either.
            EXPECT_EQ(0, layout.fnApplyLayout(&wnd, 1.0f, 1.0f));
        }
        RECT rc;
        wnd.GetWindowRect(&rc);
        EXPECT_EQ(77, rc.right - rc.left) << "the window keeps its size";
        DestroyWindow(wnd.Detach());
    }
}

TEST(DialogLayout, MissingModuleTemplateOrWindow) {
    CuDialogLayout noModule(nullptr, 1000);
    EXPECT_TRUE(noModule.fnIsEmpty());
    // The module exists but holds no dialog with this id.
    CuDialogLayout noTemplate(GetModuleHandleA("cordraw.dll"), 4321);
    EXPECT_TRUE(noTemplate.fnIsEmpty());
    TemplateModule module({{900, fnTemplate(false, false, 0, 0, 300, 200, kItems)}});
    CuDialogLayout layout(module.get(), 900);
    EXPECT_EQ(0, layout.fnApplyLayout(nullptr, 1.0f, 1.0f));
    // A CWnd object with no window behind it is refused in the same way as a null pointer.
    CWnd noWindow;
    EXPECT_EQ(0, layout.fnApplyLayout(&noWindow, 1.0f, 1.0f));
}
} // namespace
