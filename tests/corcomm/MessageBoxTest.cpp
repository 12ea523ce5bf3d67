/*
 * Opens real message boxes and checks both what a user would see and what the call returns. An
 * open box holds up the thread that called for it, so each test first sets up a User, whose driver
 * callback reads the box and then presses a button to let the call return. The fixture supplies an
 * owner window and clears the library's recorded error before and after each test. Two
 * parameterised suites cover the kinds of box and the texts of recorded errors.
 */
#include <gtest/gtest.h>
#include "ModalDriver.h"
#include "WindowShot.h"
#include "corcomm.h"
#include <string>
#include <thread>

using testsupport::ModalDriver;

namespace {

// The system's window class for dialogs, message boxes among them.
const char kBoxClass[] = "#32770";
// The icon of a message box (Wine's and Windows' templates alike).
const int kIconId = 0x0440;

// Expected texts are read from the library itself, so rewording a shared string does not break a
// test. Also called while the test parameters are built, before any fixture exists.
std::string sharedString(int id) {
    char text[520] = {};
    corGetString(id, text, sizeof text);
    return text;
}

// What a user saw in the box before pressing a button.
struct Seen {
    std::string caption, text;
    HWND owner = nullptr;
    HICON icon = nullptr;
    // Indexed by button id, from IDOK (1) to IDNO (7); slot 0 stays unused.
    bool buttons[8] = {};
};

// Answers the next box of this thread with `answer`, remembering what it showed.
struct User {
    // Declared before the driver so that it is built first and destroyed last: the driver's
    // callback writes into it through the captured this pointer. For the same reason a User has to
    // stay where it was built.
    Seen seen;
    ModalDriver driver;
    explicit User(int answer, std::function<void(HWND)> before = nullptr)
        : driver(kBoxClass, [this, answer, before](HWND box) {
              seen.caption = testsupport::windowText(box);
              seen.text = testsupport::messageBoxText(box);
              seen.owner = GetWindow(box, GW_OWNER);
              seen.icon = reinterpret_cast<HICON>(SendDlgItemMessageA(box, kIconId, STM_GETICON, 0, 0));
              for (int id = IDOK; id <= IDNO; ++id)
                  seen.buttons[id] = GetDlgItem(box, id) != nullptr;
              // Runs with the box still open and everything already noted. The button press must
              // stay last, because it closes the box.
              if (before) before(box);
              testsupport::pressButton(box, answer);
          }) {}
};

class MessageBoxFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A recorded error outlasts the test that set it, and one left behind would turn up in the
        // next test's box.
        corResetDllErrInfo();
        owner = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, owner);
    }
    void TearDown() override {
        DestroyWindow(owner);
        corResetDllErrInfo();
    }
    CORMSGBOXREQ request(const char* text, DWORD kind) {
        // Zeroed, so the caption and text ids stay 0 unless a test sets them.
        CORMSGBOXREQ r{};
        r.hwndOwner = owner;
        r.pszCaption = "Video Studio";
        r.pszText = text;
        r.nKind = kind;
        return r;
    }
    HWND owner = nullptr;
};

struct KindCase {
    DWORD kind;
    const char* icon; // IDI_*
    // Missing entries are zero, so {IDOK} becomes {1, 0, 0}. Three buttons fill the array and
    // leave no 0, which is why the loop reading it is bound by the array as well.
    int buttons[3];   // shown, 0 ends
    int answer;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct; it makes a failing case readable.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << "kind " << c.kind << " answer " << c.answer;
}

class MessageBoxKinds : public MessageBoxFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(MessageBoxKinds, ShowIconButtonsAndReturnTheAnswer) {
    const KindCase& c = GetParam();
    CORMSGBOXREQ r = request("The clip is shorter than one second.", c.kind);
    User user(c.answer);
    EXPECT_EQ(c.answer, corShowMessageBox(&r));
    // Stops here if no box came up, as the fields compared below would all be empty.
    ASSERT_TRUE(user.driver.fired());
    EXPECT_EQ("Video Studio", user.seen.caption);
    EXPECT_EQ("The clip is shorter than one second.", user.seen.text);
    EXPECT_EQ(owner, user.seen.owner);
    EXPECT_NE(nullptr, user.seen.icon);
    // System icons are shared, so loading the same one again gives the same handle and comparing
    // handles is enough.
    EXPECT_EQ(LoadIconA(nullptr, c.icon), user.seen.icon);
    // Counting catches a button too many, which the loop over the expected ones would miss. For
    // {IDYES, IDNO} the count over ids 1 to 7 must be 2.
    int shown = 0;
    for (int id = IDOK; id <= IDNO; ++id)
        shown += user.seen.buttons[id];
    int expected = 0;
    for (int id : c.buttons) {
        if (!id) break;
        ++expected;
        EXPECT_TRUE(user.seen.buttons[id]) << "button " << id;
    }
    EXPECT_EQ(expected, shown);
}

// The plain question appears with both answers, which shows that the result follows the button
// pressed and is not fixed by the kind.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageBoxKinds,
    ::testing::Values(KindCase{CORMB_ERROR, IDI_HAND, {IDOK}, IDOK},
                      KindCase{CORMB_WARNING, IDI_EXCLAMATION, {IDOK}, IDOK},
                      KindCase{CORMB_INFORMATION, IDI_ASTERISK, {IDOK}, IDOK},
                      KindCase{CORMB_QUESTION, IDI_QUESTION, {IDYES, IDNO}, IDNO},
                      KindCase{CORMB_QUESTION, IDI_QUESTION, {IDYES, IDNO}, IDYES},
                      KindCase{CORMB_QUESTION_CANCEL, IDI_QUESTION, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
                      // A kind this library does not know is still a box the user can close.
                      KindCase{77, IDI_HAND, {IDOK}, IDOK}));

TEST_F(MessageBoxFixture, CaptionDefaultsToTheSuitesName) {
    CORMSGBOXREQ r = request("text", CORMB_ERROR);
    r.pszCaption = nullptr;
    {
        // The scope ends this User before the next one is set up, so two drivers never wait for a
        // box at once.
        User user(IDOK);
        EXPECT_EQ(IDOK, corShowMessageBox(&r));
        EXPECT_EQ("Korvane Systems", user.seen.caption);
    }
    // The caption pointer is still null here, so the id decides.
    r.nCaptionId = 4019;
    {
        User user(IDOK);
        corShowMessageBox(&r);
        EXPECT_EQ(sharedString(4019), user.seen.caption);
    }
}

TEST_F(MessageBoxFixture, TextMayComeFromASharedString) {
    CORMSGBOXREQ r = request(nullptr, CORMB_ERROR);
    r.nTextId = 4000;
    User user(IDOK);
    EXPECT_EQ(IDOK, corShowMessageBox(&r));
    EXPECT_EQ(sharedString(4000), user.seen.text);
}

TEST_F(MessageBoxFixture, NothingToShowShowsNothing) {
    CORMSGBOXREQ noText = request(nullptr, CORMB_ERROR);
    CORMSGBOXREQ emptyText = request("", CORMB_ERROR);
    CORMSGBOXREQ unknownId = request(nullptr, CORMB_ERROR);
    unknownId.nTextId = 4999;
    const CORMSGBOXREQ* requests[] = {nullptr, &noText, &emptyText, &unknownId};
    for (const CORMSGBOXREQ* r : requests) {
        // No box is expected, yet a User stands ready: should one open, it is answered instead of
        // blocking the run, and fired() reports it.
        User user(IDOK);
        EXPECT_EQ(0, corShowMessageBox(r));
        EXPECT_FALSE(user.driver.fired());
    }
}

TEST_F(MessageBoxFixture, AnOwnerThatIsGoneStillGetsTheMessageShown) {
    // Once destroyed, the handle is still a non-null value but names no window. The loop tries it
    // and a plain null, and both must give a box without an owner.
    HWND gone = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    for (HWND bad : {gone, static_cast<HWND>(nullptr)}) {
        CORMSGBOXREQ r = request("Cannot open the partner's library.", CORMB_ERROR);
        r.hwndOwner = bad;
        User user(IDOK);
        EXPECT_EQ(IDOK, corShowMessageBox(&r));
        EXPECT_EQ("Cannot open the partner's library.", user.seen.text);
        EXPECT_EQ(nullptr, user.seen.owner);
    }
}

struct PendingCase {
    const char* text;
    int code;
    // Owns its text, because some cases take it from sharedString, which returns a temporary.
    std::string expected;
};

void PrintTo(const PendingCase& c, std::ostream* os) {
    *os << "code " << c.code;
}

class ShowErrMessage : public MessageBoxFixture, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(ShowErrMessage, ShowsThePendingErrorOnceAndClearsIt) {
    const PendingCase& c = GetParam();
    corSetDllErrInfo(c.text, c.code, 2, 19072, 1, 1);
    {
        User user(IDOK);
        EXPECT_EQ(IDOK, corShowErrMessage(owner));
        ASSERT_TRUE(user.driver.fired());
        EXPECT_EQ(c.expected, user.seen.text);
        EXPECT_EQ("Korvane Systems", user.seen.caption);
        EXPECT_EQ(owner, user.seen.owner);
        EXPECT_EQ(LoadIconA(nullptr, IDI_HAND), user.seen.icon);
    }
    // Showing the error has used it up: nothing is pending, and a second call returns 0 without
    // opening a box.
    EXPECT_EQ(0, corGetDllErrInfo(nullptr));
    User again(IDOK);
    EXPECT_EQ(0, corShowErrMessage(owner));
    EXPECT_FALSE(again.driver.fired());
}

// A text that is not empty wins over the code and is shown as it stands, percent signs included.
// With a null or empty text the code picks a shared string, and a code that has none, such as
// 5000, gives the general sentence with its number.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShowErrMessage,
    ::testing::Values(PendingCase{"No capture device found.", 5000, "No capture device found."},
                      PendingCase{nullptr, 2003, sharedString(2003)},
                      PendingCase{"", 4000, sharedString(4000)},
                      // Shown without the path it was meant to name.
                      PendingCase{nullptr, 4008, "Cannot create the file."},
                      PendingCase{nullptr, 4027, "Cannot read the file. It may have been moved or deleted."},
                      // A recorded text is never taken for a format.
                      PendingCase{"100% of \"%s\" lost", 4008, "100% of \"%s\" lost"},
                      PendingCase{nullptr, 5000, "An unexpected error occurred (error code 5000)."},
                      PendingCase{"", 40801, "An unexpected error occurred (error code 40801)."},
                      PendingCase{nullptr, -7, "An unexpected error occurred (error code -7)."}));

// The first error has to be taken off the record before its box closes; clearing the record
// afterwards would wipe out the second one. The join makes sure that the second is recorded before
// the button is pressed.
TEST_F(MessageBoxFixture, AnErrorRecordedWhileTheBoxIsUpStaysPending) {
    corSetDllErrInfo("The first failure.", 5000, 2, 15102, 1, 1);
    User user(IDOK, [](HWND) {
        // A capture thread fails while the user reads the first message.
        std::thread([] { corSetDllErrInfo(nullptr, 2003, 2, 19071, 1, 1); }).join();
    });
    EXPECT_EQ(IDOK, corShowErrMessage(owner));
    EXPECT_EQ("The first failure.", user.seen.text);
    CORERRINFO info{};
    ASSERT_NE(0, corGetDllErrInfo(&info));
    // The code is that of the second error, not the 5000 already shown.
    EXPECT_EQ(2003, info.nCode);
}

TEST_F(MessageBoxFixture, ErrorBoxRendersToPng) {
    corSetDllErrInfo(nullptr, 4000, 0, 15102, 1, 1);
    bool saved = false;
    // The picture is taken in the hook because the window is gone once the button has been
    // pressed.
    User user(IDOK, [&](HWND box) { saved = testsupport::saveWindowPng(box, "corcomm_error_box.png"); });
    corShowErrMessage(owner);
    EXPECT_TRUE(saved);
}

} // namespace
