// Dialogs run under the resource-module switch: their templates and strings
// come from MelvoxRC.dll, and the module state is put back afterwards.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "MelvoxModule.h"
#include "MelvoxRC.h"
#include "ModalDriver.h"
#include "WindowShot.h"
#include "afxwin.h"

namespace {
using testsupport::ModalDriver;

// The resource handle that was current before the test, whatever a dialog
// left behind, is put back for the next test.
class ResourceSwitch : public ::testing::Test {
protected:
    void SetUp() override { m_kept = AfxGetModuleState()->m_hCurrentResourceHandle; }
    void TearDown() override { AfxGetModuleState()->m_hCurrentResourceHandle = m_kept; }
    HINSTANCE m_kept = nullptr;
};

constexpr UINT kMissingTemplate = 39999;

struct SwitchCase {
    const char* name;
    UINT templateId;
    bool underSwitch;
    int button; // pressed when the dialog is up
    int result;
};

const SwitchCase kCases[] = {
    {"resource-module template, OK", IDD_MELVOXRC_PROBE, true, IDOK, IDOK},
    {"resource-module template, Cancel", IDD_MELVOXRC_PROBE, true, IDCANCEL, IDCANCEL},
    // Proves the switch is what finds it: no module on the chain has it.
    {"resource-module template, no switch", IDD_MELVOXRC_PROBE, false, IDOK, -1},
    {"missing template", kMissingTemplate, true, IDOK, -1},
};

TEST_F(ResourceSwitch, PutsTheResourceHandleBackWhateverDoModalReturned) {
    // Start from a handle that is neither the host's nor the resource module's.
    HINSTANCE before = GetModuleHandleA("Melvox.dll");
    for (const SwitchCase& c : kCases) {
        AfxGetModuleState()->m_hCurrentResourceHandle = before;
        bool up = false;
        HINSTANCE during = nullptr;
        std::string text;
        ModalDriver driver(
            "#32770",
            [&](HWND dlg) {
                up = true;
                during = AfxGetModuleState()->m_hCurrentResourceHandle;
                text = testsupport::windowText(GetDlgItem(dlg, IDC_MELVOXRC_PROBE_TEXT));
                testsupport::pressButton(dlg, c.button);
            },
            c.result == -1 ? 500 : 10000);
        CDialog dialog(c.templateId);
        int result = c.underSwitch ? ufnDoModalInResourceModule(&dialog) : static_cast<int>(dialog.DoModal());
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(up, c.result != -1) << c.name;
        EXPECT_EQ(AfxGetModuleState()->m_hCurrentResourceHandle, before) << c.name;
        if (up) {
            EXPECT_EQ(during, ulfnGetMELVOXRCInst()) << c.name;
            EXPECT_EQ(text, "This dialog comes from MelvoxRC.dll.") << c.name;
        }
    }
}

TEST_F(ResourceSwitch, StringsComeFromTheResourceModuleOnlyWhileTheDialogRuns) {
    CString during, after;
    BOOL foundDuring = FALSE;
    ModalDriver driver("#32770", [&](HWND dlg) {
        foundDuring = during.LoadString(IDS_MELVOXRC_NAME);
        testsupport::pressButton(dlg, IDOK);
    });
    CDialog dialog(IDD_MELVOXRC_PROBE);
    ASSERT_EQ(ufnDoModalInResourceModule(&dialog), IDOK);
    EXPECT_TRUE(foundDuring);
    EXPECT_STREQ(during, "Melvox resource module");
    EXPECT_FALSE(after.LoadString(IDS_MELVOXRC_NAME));
}

// A picture of the resource module's dialog as it came up, to look at.
TEST_F(ResourceSwitch, TheResourceModulesDialogRenders) {
    bool saved = false;
    COLORREF face = 0;
    ModalDriver driver("#32770", [&](HWND dlg) {
        saved = testsupport::saveWindowPng(dlg, "module_resource_dialog.png");
        face = testsupport::clientPixel(dlg, 2, 2);
        testsupport::pressButton(dlg, IDOK);
    });
    CDialog dialog(IDD_MELVOXRC_PROBE);
    ASSERT_EQ(ufnDoModalInResourceModule(&dialog), IDOK);
    EXPECT_TRUE(saved);
    EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));
}

TEST_F(ResourceSwitch, NoDialogIsAFailedDialog) {
    HINSTANCE before = AfxGetModuleState()->m_hCurrentResourceHandle;
    EXPECT_EQ(ufnDoModalInResourceModule(nullptr), -1);
    EXPECT_EQ(AfxGetModuleState()->m_hCurrentResourceHandle, before);
}
} // namespace
