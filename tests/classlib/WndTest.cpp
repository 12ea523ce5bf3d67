/*
 * Sends real Win32 messages to windows built on CWnd and checks what their message-map handlers
 * were given and what they returned. Handlers leave strings, counters or result values behind, and
 * a test body reads those after SendMessage has come back. The Windows fixture opens one visible
 * recorder window per test; buttons made on it are its children, so their notifications go to that
 * recorder, which offers them first to a subclassed control. Creation already runs handlers, so
 * the log is not empty when a test body starts. The message box test at the end uses no fixture
 * and needs its driver in place before the blocking call.
 */
#include <afxwin.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>
#include <ModalDriver.h>

namespace {

// Both numbers lie in the WM_APP range, which the system leaves to applications, so no system
// message can set these handlers off by accident.
const UINT WM_PING = WM_APP + 1;
const UINT WM_THROW = WM_APP + 2;
// The number is handed out at run time and is no compile-time constant, so the map names this
// variable through ON_REGISTERED_MESSAGE instead of giving a number to ON_MESSAGE.
const UINT g_registered = RegisterWindowMessageA("ClassLibTestRegistered");
const int IDC_BUTTON = 101;
const int IDC_OTHER = 102;

// A top-level window whose handlers record what reached them.
class CRecorder : public CWnd {
public:
    // Handlers append and nothing trims, so entries made during creation stand before those of the
    // test body. The text before a ':' is the kind that only() filters on.
    std::vector<std::string> log;
    int created = 0;
    // Has to be set before CreatePopup, because OnCreate reads it while CreateEx is still running.
    BOOL failCreate = FALSE;

    BOOL CreatePopup() {
        // WS_VISIBLE matters to the paint test, since a hidden window gets no WM_PAINT and has no
        // pixels to read. A bare WS_POPUP has no frame, so window size and client size agree: a
        // move to 120 by 60 is logged as size:120x60.
        return CreateEx(0, nullptr, "recorder", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr);
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs) {
        ++created;
        // Logged ahead of the possible throw, so a creation that fails still leaves its trace.
        log.push_back(std::string("create:") + cs->lpszName);
        // The exception starts inside WM_CREATE, with system code between this handler and the
        // CreateEx call, so it has to be turned into a failed creation on the way out.
        if (failCreate) throw std::runtime_error("set-up failed");
        return 0;
    }
    afx_msg LRESULT OnPing(WPARAM w, LPARAM l) {
        log.push_back("ping");
        // The sum shows that both parameters arrive and that the result travels back: 3 and 4 give
        // 7.
        return static_cast<LRESULT>(w + l);
    }
    afx_msg LRESULT OnThrow(WPARAM w, LPARAM) {
        // Three kinds of throw: the MFC helper throws a pointer, kind 1 throws a standard
        // exception object, and any other kind throws an int, which a handler for exception
        // classes would not catch.
        if (w == 0) AfxThrowMemoryException();
        if (w == 1) throw std::runtime_error("boom");
        throw 42;
    }
    // Default processing answers an unknown message with 0, so 77 can only come from this handler.
    afx_msg LRESULT OnRegistered(WPARAM, LPARAM) { return 77; }
    afx_msg void OnButton() { log.push_back("button"); }
    afx_msg void OnMenu() { log.push_back("menu"); }
    // What is stored through result becomes the return value of the WM_NOTIFY message, so the
    // sender sees 5.
    afx_msg void OnNotifyOther(NMHDR* hdr, LRESULT* result) {
        // The code field is unsigned while NM_RETURN is a negative number, so the cast logs -4 and
        // not 4294967292.
        log.push_back("notify:" + std::to_string(static_cast<int>(hdr->code)));
        *result = 5;
    }
    afx_msg HBRUSH OnCtlColor(CDC*, CWnd* pWnd, UINT nCtlColor) {
        // The suffix appears only when no window object came with the call, so a plain
        // "ctlcolor:3" also proves that the control was passed.
        log.push_back("ctlcolor:" + std::to_string(nCtlColor) + (pWnd ? "" : ":null"));
        // A stock brush is a shared handle that nobody has to delete, and the test can compare it
        // by value.
        return static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    }
    afx_msg void OnPaint() {
        // Constructing the CPaintDC calls BeginPaint, which validates the window. Without that the
        // system would keep producing WM_PAINT and the loop in pump() would not run dry.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(10, 200, 30));
    }
    afx_msg void OnTimer(UINT_PTR id) {
        log.push_back("timer:" + std::to_string(id));
        // One tick is enough. Left running, the 10 ms timer could log further entries and break
        // the exact list the test expects.
        KillTimer(id);
    }
    afx_msg void OnSize(UINT, int cx, int cy) {
        log.push_back("size:" + std::to_string(cx) + "x" + std::to_string(cy));
    }
    afx_msg void OnLButtonDown(UINT, CPoint pt) {
        log.push_back("down:" + std::to_string(pt.x) + "," + std::to_string(pt.y));
    }
    DECLARE_MESSAGE_MAP()
};

// A handler is reached through its entry here, not through its name. Control notifications match
// on code and id together, so NM_RETURN from IDC_BUTTON finds no entry although the same code from
// IDC_OTHER does.
BEGIN_MESSAGE_MAP(CRecorder, CWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_PING, OnPing)
ON_MESSAGE(WM_THROW, OnThrow)
ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
ON_BN_CLICKED(IDC_BUTTON, OnButton)
ON_COMMAND(40001, OnMenu)
ON_NOTIFY(NM_RETURN, IDC_OTHER, OnNotifyOther)
ON_WM_CTLCOLOR()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// A derived map: its own entry wins over the base's; the rest still reach the base.
class CDerivedRecorder : public CRecorder {
protected:
    // The different name shows that the map chooses the handler, not a C++ override. The base
    // handler does not run as well, so no "ping" is logged.
    afx_msg LRESULT OnPing2(WPARAM, LPARAM) {
        log.push_back("derived ping");
        return -1;
    }
    DECLARE_MESSAGE_MAP()
};

// The second argument says where the search goes on after this map: WM_PING stops here, while
// g_registered is found in the CRecorder map.
BEGIN_MESSAGE_MAP(CDerivedRecorder, CRecorder)
ON_MESSAGE(WM_PING, OnPing2)
END_MESSAGE_MAP()

// The window object is not the first base: handlers must still get the whole object.
struct Payload {
    // The virtual destructor and the field below give this base a size of its own, so the CWnd
    // part of CSecondBase does not start at the object's address.
    virtual ~Payload() = default;
    int tag = 40;
};
class CSecondBase : public Payload, public CWnd {
protected:
    // Reads a field of the other base. If the handler were called with an unadjusted object
    // pointer, tag would come from the wrong place and the sum would be off.
    afx_msg LRESULT OnPing(WPARAM w, LPARAM) { return tag + static_cast<LRESULT>(w); }
    // WM_MOVE carries the client area's left edge, which for a frameless popup is the window's own
    // x. Creation sends one too, so tag no longer holds 40 once the window exists.
    afx_msg void OnMove(int x, int) { tag = x; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSecondBase, CWnd)
ON_MESSAGE(WM_PING, OnPing)
ON_WM_MOVE()
END_MESSAGE_MAP()

// One handler for each shape a message can have: each says what it was given.
class CEveryShape : public CWnd {
public:
    // Overwritten by each handler, not appended to, so it has to be read before the next message
    // arrives.
    std::string last;

protected:
    // Compares addresses, so "self" requires that the handle in the message was looked up to this
    // very object; a temporary wrapper around the same handle would give "other".
    std::string who(const CWnd* p) const { return p == this ? "self" : p ? "other" : "null"; }
    afx_msg void OnCancelMode() { last = "cancelmode"; }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC) {
        last = std::string("erase:") + (pDC && pDC->m_hDC ? "dc" : "none");
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR id) { last = "timer:" + std::to_string(id); }
    afx_msg void OnEnable(BOOL b) { last = "enable:" + std::to_string(b); }
    afx_msg void OnShowWindow(BOOL b, UINT status) {
        last = "show:" + std::to_string(b) + "," + std::to_string(status);
    }
    afx_msg void OnRButtonUp(UINT flags, CPoint pt) {
        last = "rup:" + std::to_string(flags) + "," + std::to_string(pt.x) + "," + std::to_string(pt.y);
    }
    // Flags and delta share wParam, with the delta in the high word. It has to come out signed:
    // MAKEWPARAM(8, -120) yields 8 and -120, not 65416.
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) {
        last = "wheel:" + std::to_string(flags) + "," + std::to_string(delta) + "," + std::to_string(pt.x) +
               "," + std::to_string(pt.y);
        return TRUE;
    }
    afx_msg UINT OnNcHitTest(CPoint pt) {
        last = "hittest:" + std::to_string(pt.x) + "," + std::to_string(pt.y);
        // The test window has no caption, so this answer would not come from default hit testing.
        return HTCAPTION;
    }
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pt) {
        last = "context:" + who(pWnd) + "," + std::to_string(pt.x) + "," + std::to_string(pt.y);
    }
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT hit, UINT msg) {
        last = "cursor:" + who(pWnd) + "," + std::to_string(hit) + "," + std::to_string(msg);
        return TRUE;
    }
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
        last = "hscroll:" + std::to_string(code) + "," + std::to_string(pos) + "," + who(bar);
    }
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags) {
        last = "keydown:" + std::to_string(key) + "," + std::to_string(repeat) + "," + std::to_string(flags);
    }
    afx_msg void OnSetFocus(CWnd* pOld) { last = "setfocus:" + who(pOld); }
    // This message carries its window in lParam, while WM_SETFOCUS, WM_CONTEXTMENU and
    // WM_SETCURSOR carry theirs in wParam.
    afx_msg void OnCaptureChanged(CWnd* pWnd) { last = "capture:" + who(pWnd); }
    // State and minimized flag are the two halves of wParam, and the other window is in lParam.
    afx_msg void OnActivate(UINT state, CWnd* pOther, BOOL minimized) {
        last = "activate:" + std::to_string(state) + "," + who(pOther) + "," + std::to_string(minimized);
    }
    afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
        last = "measure:" + std::to_string(id) + "," + std::to_string(mis->itemID);
        // Writes into the sender's record, so the test finds 21 in its own structure afterwards.
        mis->itemHeight = 21;
    }
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info) {
        last = "minmax";
        info->ptMinTrackSize.x = 123;
    }
    afx_msg BOOL OnHelpInfo(HELPINFO* info) {
        last = "help:" + std::to_string(info->iCtrlId);
        return TRUE;
    }
    afx_msg UINT OnGetDlgCode() {
        last = "dlgcode";
        return DLGC_WANTALLKEYS;
    }
    // One function serves the ids 200 to 209, so the id has to come in as an argument; the
    // notification handler below does the same for 300 to 309.
    afx_msg void OnCommandRange(UINT id) { last = "commands:" + std::to_string(id); }
    afx_msg void OnNotifyRange(UINT id, NMHDR* hdr, LRESULT* result) {
        last = "notifies:" + std::to_string(id) + "," + std::to_string(static_cast<int>(hdr->code));
        *result = 3;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEveryShape, CWnd)
ON_WM_CANCELMODE()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_ENABLE()
ON_WM_SHOWWINDOW()
ON_WM_RBUTTONUP()
ON_WM_MOUSEWHEEL()
ON_WM_NCHITTEST()
ON_WM_CONTEXTMENU()
ON_WM_SETCURSOR()
ON_WM_HSCROLL()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_CAPTURECHANGED()
ON_WM_ACTIVATE()
ON_WM_MEASUREITEM()
ON_WM_GETMINMAXINFO()
ON_WM_HELPINFO()
ON_WM_GETDLGCODE()
ON_COMMAND_RANGE(200, 209, OnCommandRange)
ON_NOTIFY_RANGE(NM_CLICK, 300, 309, OnNotifyRange)
END_MESSAGE_MAP()

// A control that handles its own notifications.
class CSelfButton : public CWnd {
public:
    int clicks = 0;
    int notifies = 0;
    // OnClicked returns the negation: FALSE here makes it return TRUE, which ends the click at the
    // control.
    BOOL letParentSee = FALSE;
    // Null means that the control declines to choose a colour, and the parent is then asked.
    HBRUSH brush = nullptr;
    int drawn = 0;

protected:
    afx_msg BOOL OnClicked() {
        ++clicks;
        return !letParentSee;
    }
    // Answers 9 where the parent's handler would answer 5, so the result alone tells which of the
    // two handled the message.
    afx_msg void OnReturn(NMHDR*, LRESULT* result) {
        ++notifies;
        *result = 9;
    }
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT) {
        // The colour is set only together with a brush, so a control that declines leaves the DC
        // untouched for its parent.
        if (brush) pDC->SetTextColor(RGB(255, 0, 0));
        return brush;
    }
    afx_msg void DrawItem(LPDRAWITEMSTRUCT dis) {
        ++drawn;
        CDC dc;
        // The DC belongs to the sender of the message and is only borrowed. Without the Detach
        // below, the CDC destructor would delete it.
        dc.Attach(dis->hDC);
        dc.FillSolidRect(&dis->rcItem, RGB(200, 20, 20));
        dc.Detach();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfButton, CWnd)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
ON_NOTIFY_REFLECT(NM_RETURN, OnReturn)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

// The entries of the kinds named (the text before ':'), in order.
std::vector<std::string> only(const std::vector<std::string>& log, std::vector<std::string> kinds) {
    std::vector<std::string> out;
    for (const auto& e : log) {
        for (const auto& k : kinds) {
            // An entry without a ':' is compared whole, because find then returns npos. The kind
            // has to match completely: "derived ping" is not taken for "ping".
            if (e.compare(0, e.find(':'), k) == 0) out.push_back(e);
        }
    }
    return out;
}

class Windows : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on an open
    // window.
    void SetUp() override { ASSERT_TRUE(m_wnd.CreatePopup()); }
    void TearDown() override {
        // TearDown runs even if SetUp failed, hence the check. Destroying the window here, while
        // m_wnd is still a whole CRecorder, lets its last messages find the full map.
        if (m_wnd.m_hWnd) m_wnd.DestroyWindow();
    }
    // For a child window the menu parameter carries the control id, which comes back in
    // WM_COMMAND. The result is a bare handle with no CWnd bound to it until a test subclasses it.
    HWND button(DWORD style = BS_PUSHBUTTON, int id = IDC_BUTTON) {
        return CreateWindowA("BUTTON", "b", WS_CHILD | WS_VISIBLE | style, 0, 0, 50, 20, m_wnd.m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    }
    // Needed for posted and timer messages only; SendMessage calls the window procedure directly.
    static void pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    CRecorder m_wnd;
};

TEST_F(Windows, CreationBindsTheWindowBeforeWmCreate) {
    EXPECT_EQ(1, m_wnd.created);
    ASSERT_FALSE(m_wnd.log.empty());
    // An entry from WM_CREATE means that the object was already tied to the handle by then, since
    // the map is reached through the object.
    EXPECT_EQ("create:recorder", m_wnd.log[0]);
    EXPECT_EQ(&m_wnd, CWnd::FromHandlePermanent(m_wnd.m_hWnd));
    EXPECT_EQ(&m_wnd, CWnd::FromHandle(m_wnd.m_hWnd));
    // Asked through the ANSI call because for a window of the other character set the system may
    // return a token in place of the procedure's address.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&AfxWndProc), GetWindowLongPtrA(m_wnd.m_hWnd, GWLP_WNDPROC));
}

TEST_F(Windows, MessagesReachTheirHandlers) {
    // Drops what creation logged, such as a first size entry that would otherwise join the
    // expected list.
    m_wnd.log.clear();
    EXPECT_EQ(7, m_wnd.SendMessage(WM_PING, 3, 4));
    EXPECT_EQ(77, m_wnd.SendMessage(g_registered));
    m_wnd.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(12, 34));
    m_wnd.MoveWindow(0, 0, 120, 60);
    m_wnd.SetTimer(5, 10);
    // Gives up after 50 rounds of 10 ms, so a lost timer ends in a failed comparison and not in a
    // hang. Calling back() is allowed because ping has already filled the log.
    for (int i = 0; i < 50 && m_wnd.log.back() != "timer:5"; ++i) {
        Sleep(10);
        pump();
    }
    std::vector<std::string> expected = {"ping", "down:12,34", "size:120x60", "timer:5"};
    EXPECT_EQ(expected, only(m_wnd.log, {"ping", "down", "size", "timer"}));
}

TEST_F(Windows, UnhandledMessagesGetDefaultProcessing) {
    // The recorder has no entry for the text messages, so the title can only be stored and
    // returned by default processing.
    m_wnd.SetWindowText("new title");
    CString text;
    m_wnd.GetWindowText(text);
    EXPECT_STREQ("new title", (LPCSTR)text);
}

TEST_F(Windows, PaintHandlerDrawsWhatTheDcShows) {
    m_wnd.Invalidate();
    // UpdateWindow sends WM_PAINT directly, without the queue, but only if part of the window is
    // invalid; this is why Invalidate comes first.
    m_wnd.UpdateWindow();
    HDC dc = GetDC(m_wnd.m_hWnd);
    EXPECT_EQ(RGB(10, 200, 30), GetPixel(dc, 5, 5));
    ReleaseDC(m_wnd.m_hWnd, dc);
}

TEST_F(Windows, CommandsAndNotificationsByCodeAndId) {
    HWND b = button();
    // The button sends its WM_COMMAND to the parent before this call returns, so no pumping is
    // needed.
    SendMessageA(b, BM_CLICK, 0, 0);
    m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(40001, 1), 0); // accelerator
    m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(40002, 0), 0); // no handler
    NMHDR hdr = {b, IDC_OTHER, static_cast<UINT>(NM_RETURN)};
    // The handle in the record is a plain button without an object, so there is no control to
    // reflect to and the parent answers with 5.
    EXPECT_EQ(5, m_wnd.SendMessage(WM_NOTIFY, IDC_OTHER, reinterpret_cast<LPARAM>(&hdr)));
    hdr.idFrom = IDC_BUTTON; // same code, other control: not handled
    EXPECT_EQ(0, m_wnd.SendMessage(WM_NOTIFY, IDC_BUTTON, reinterpret_cast<LPARAM>(&hdr)));
    std::vector<std::string> expected = {"button", "menu", "notify:-4"};
    EXPECT_EQ(expected, only(m_wnd.log, {"button", "menu", "notify"}));
}

TEST_F(Windows, NotificationsAreReflectedToTheControlFirst) {
    CSelfButton self;
    ASSERT_TRUE(self.SubclassWindow(button()));
    SendMessageA(self.m_hWnd, BM_CLICK, 0, 0);
    EXPECT_EQ(1, self.clicks);
    EXPECT_TRUE(only(m_wnd.log, {"button"}).empty()); // the parent never saw it

    self.letParentSee = TRUE; // FALSE from an _EX handler passes it on
    SendMessageA(self.m_hWnd, BM_CLICK, 0, 0);
    EXPECT_EQ(2, self.clicks);
    EXPECT_EQ(1u, only(m_wnd.log, {"button"}).size());

    // The id is the one the parent has an entry for, although the button's own id is IDC_BUTTON.
    // Had the parent been asked, the result would be 5.
    NMHDR hdr = {self.m_hWnd, IDC_OTHER, static_cast<UINT>(NM_RETURN)};
    EXPECT_EQ(9, m_wnd.SendMessage(WM_NOTIFY, IDC_OTHER, reinterpret_cast<LPARAM>(&hdr)));
    EXPECT_EQ(1, self.notifies);
}

TEST_F(Windows, ControlColoursAreReflectedUnlessTheControlDeclines) {
    CSelfButton self;
    ASSERT_TRUE(self.SubclassWindow(button()));
    HDC dc = GetDC(m_wnd.m_hWnd);
    // Declined (null brush): the parent's OnCtlColor chooses, told the kind of control.
    LRESULT parentBrush = m_wnd.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                            reinterpret_cast<LPARAM>(self.m_hWnd));
    EXPECT_EQ(reinterpret_cast<LRESULT>(GetStockObject(GRAY_BRUSH)), parentBrush);
    // 3 is CTLCOLOR_BTN, the kind that belongs to WM_CTLCOLORBTN.
    EXPECT_EQ("ctlcolor:3", m_wnd.log.back());
    self.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // The log must not grow during the next call, which shows that the parent's handler was left
    // out.
    size_t before = m_wnd.log.size();
    LRESULT own = m_wnd.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                    reinterpret_cast<LPARAM>(self.m_hWnd));
    EXPECT_EQ(reinterpret_cast<LRESULT>(self.brush), own);
    EXPECT_EQ(RGB(255, 0, 0), GetTextColor(dc));
    EXPECT_EQ(before, m_wnd.log.size());
    ReleaseDC(m_wnd.m_hWnd, dc);
}

TEST_F(Windows, OwnerDrawIsReflectedToTheControl) {
    CSelfButton self;
    // Without BS_OWNERDRAW the button paints itself and sends no WM_DRAWITEM.
    ASSERT_TRUE(self.SubclassWindow(button(BS_OWNERDRAW)));
    self.Invalidate();
    // The button's WM_PAINT makes it send WM_DRAWITEM to the parent, which hands it back to
    // DrawItem, all before this returns.
    self.UpdateWindow();
    EXPECT_GE(self.drawn, 1);
    HDC dc = GetDC(self.m_hWnd);
    EXPECT_EQ(RGB(200, 20, 20), GetPixel(dc, 3, 3));
    ReleaseDC(self.m_hWnd, dc);
}

TEST_F(Windows, NoExceptionLeavesTheWindowProcedure) {
    // Runs through the three kinds of throw in OnThrow.
    for (WPARAM kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(0, m_wnd.SendMessage(WM_THROW, kind));
    }
    EXPECT_EQ(7, m_wnd.SendMessage(WM_PING, 3, 4)); // still routed afterwards

    CRecorder failing;
    failing.failCreate = TRUE;
    EXPECT_FALSE(failing.CreatePopup()); // WM_CREATE threw: no window
    EXPECT_EQ(nullptr, failing.m_hWnd);
}

TEST_F(Windows, DerivedMapsOverrideAndInherit) {
    CDerivedRecorder derived;
    ASSERT_TRUE(derived.CreatePopup());
    EXPECT_EQ(-1, derived.SendMessage(WM_PING, 3, 4));
    EXPECT_EQ(77, derived.SendMessage(g_registered));
    // OnRegistered logs nothing, so the ping is still the last entry.
    EXPECT_EQ("derived ping", derived.log.back());
}

TEST_F(Windows, HandlersOfAWindowThatIsNotTheFirstBaseSeeTheirObject) {
    CSecondBase w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "second", WS_POPUP, 30, 0, 10, 10, nullptr, nullptr));
    // Created at x = 30, so OnMove has replaced 40 by 30, and 30 + 2 = 32. After the move to 7 the
    // same message gives 9.
    EXPECT_EQ(32, w.SendMessage(WM_PING, 2));
    w.MoveWindow(7, 0, 10, 10);
    EXPECT_EQ(9, w.SendMessage(WM_PING, 2));
}

TEST_F(Windows, EveryShapeUnpacksItsMessage) {
    CEveryShape w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "shapes", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    const auto self = reinterpret_cast<WPARAM>(w.m_hWnd);
    HDC dc = GetDC(w.m_hWnd);
    MEASUREITEMSTRUCT mis = {ODT_MENU, 0, 77, 0, 0, 0};
    MINMAXINFO mmi = {};
    HELPINFO help = {sizeof help, HELPINFO_WINDOW, 42, nullptr, 0, {0, 0}};
    NMHDR hdr = {nullptr, 305, static_cast<UINT>(NM_CLICK)};
    // Marks cases whose result is not compared, mainly handlers that return void. No case expects
    // this number.
    const LRESULT any = -12345;
    // The parameters are packed as the system packs them. MAKELPARAM(-3, 9) has to arrive as -3,
    // not 65533; MAKEWPARAM(SB_THUMBPOSITION, 33) splits into code 4 and position 33, and the zero
    // lParam beside it means no scroll bar control, hence "null".
    struct Case {
        UINT msg;
        WPARAM w;
        LPARAM l;
        std::string seen;
        LRESULT result;
    } cases[] = {
        {WM_CANCELMODE, 0, 0, "cancelmode", any},
        {WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0, "erase:dc", TRUE},
        {WM_TIMER, 7, 0, "timer:7", any},
        {WM_ENABLE, 1, 0, "enable:1", any},
        {WM_SHOWWINDOW, 1, 3, "show:1,3", any},
        {WM_RBUTTONUP, 4, MAKELPARAM(-3, 9), "rup:4,-3,9", any},
        {WM_MOUSEWHEEL, MAKEWPARAM(8, -120), MAKELPARAM(5, 6), "wheel:8,-120,5,6", TRUE},
        {WM_NCHITTEST, 0, MAKELPARAM(1, -2), "hittest:1,-2", HTCAPTION},
        {WM_CONTEXTMENU, self, MAKELPARAM(10, 20), "context:self,10,20", any},
        {WM_SETCURSOR, self, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "cursor:self,1,512", TRUE},
        {WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 33), 0, "hscroll:4,33,null", any},
        {WM_KEYDOWN, VK_F2, MAKELPARAM(1, 0x3C), "keydown:113,1,60", any},
        {WM_SETFOCUS, self, 0, "setfocus:self", any},
        {WM_CAPTURECHANGED, 0, static_cast<LPARAM>(self), "capture:self", any},
        {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), static_cast<LPARAM>(self), "activate:2,self,1", any},
        {WM_MEASUREITEM, 5, reinterpret_cast<LPARAM>(&mis), "measure:5,77", TRUE},
        {WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi), "minmax", any},
        {WM_HELP, 0, reinterpret_cast<LPARAM>(&help), "help:42", TRUE},
        {WM_GETDLGCODE, 0, 0, "dlgcode", DLGC_WANTALLKEYS},
        {WM_COMMAND, MAKEWPARAM(205, 0), 0, "commands:205", any},
        {WM_NOTIFY, 305, reinterpret_cast<LPARAM>(&hdr), "notifies:305,-2", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        // Without this, a message that reached no handler would show the text of the case before
        // it.
        w.last.clear();
        const LRESULT result = w.SendMessage(c.msg, c.w, c.l);
        EXPECT_EQ(c.seen, w.last);
        if (c.result != any) {
            EXPECT_EQ(c.result, result);
        }
    }
    EXPECT_EQ(21u, mis.itemHeight); // the records are the caller's own
    EXPECT_EQ(123, mmi.ptMinTrackSize.x);
    ReleaseDC(w.m_hWnd, dc);
}

TEST_F(Windows, SubclassingBindsOnceAndUnsubclassingRestores) {
    HWND b = button();
    LONG_PTR original = GetWindowLongPtrA(b, GWLP_WNDPROC);
    // No object owns this handle yet, so FromHandle makes a temporary wrapper. The permanent
    // lookup that follows must not find it.
    CWnd* temp = CWnd::FromHandle(b);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(b));
    EXPECT_EQ(b, temp->GetSafeHwnd());
    CSelfButton first, second;
    ASSERT_TRUE(first.SubclassDlgItem(IDC_BUTTON, &m_wnd));
    // The handle already belongs to first; a second object on the same window has to be refused.
    EXPECT_FALSE(second.SubclassWindow(b));
    EXPECT_EQ(&first, CWnd::FromHandle(b));
    EXPECT_EQ(&first, m_wnd.GetDlgItem(IDC_BUTTON));
    // Gives the handle back with the control alive and its former procedure in place, which the
    // next two lines check.
    EXPECT_EQ(b, first.UnsubclassWindow());
    EXPECT_EQ(original, GetWindowLongPtrA(b, GWLP_WNDPROC));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(b));
    EXPECT_FALSE(first.SubclassDlgItem(999, &m_wnd));
    CWnd* none = nullptr;
    EXPECT_EQ(nullptr, none->GetSafeHwnd());
    EXPECT_EQ(nullptr, CWnd::FromHandle(nullptr));
}

// Deletes itself once its window is gone, as heap-allocated windows do.
class CSelfDeleting : public CWnd {
public:
    // The flag belongs to the caller and has to outlive this object, because the destructor writes
    // to it.
    explicit CSelfDeleting(bool* deleted) : m_deleted(deleted) {}
    ~CSelfDeleting() override { *m_deleted = true; }

protected:
    // Requires an object made with new. No member may be touched after this line.
    void PostNcDestroy() override { delete this; }

private:
    bool* m_deleted;
};

TEST_F(Windows, PostNcDestroyRunsAfterTheWindowIsGone) {
    bool deleted = false;
    auto* p = new CSelfDeleting(&deleted);
    ASSERT_TRUE(p->CreateEx(0, nullptr, "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Kept because p dangles as soon as the window is destroyed.
    HWND h = p->m_hWnd;
    DestroyWindow(h);
    EXPECT_TRUE(deleted);
    // The handle map has to drop its entry as well, or the lookup would return the deleted object.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(h));
}

TEST_F(Windows, CreationFailsWhenTheWindowCannotBeBound) {
    // A menu-class window is never taken for the object's own (the system makes those on the side).
    bool deleted = false;
    auto* p = new CSelfDeleting(&deleted);
    // A failed creation deletes p, so it must not be used after this call.
    EXPECT_FALSE(p->CreateEx(0, "#32768", "unbound", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_TRUE(deleted); // told through PostNcDestroy, as for any failed creation
    // The system did create a window, so it has to be destroyed again and not left behind without
    // an object.
    EXPECT_EQ(nullptr, FindWindowA("#32768", "unbound"));
}

TEST_F(Windows, ZOrderPlaces) {
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr));
    // wndTopMost stands for a special z-order value, not a real window. The NOMOVE and NOSIZE
    // flags make the four zeros meaningless.
    EXPECT_TRUE(m_wnd.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_TRUE(m_wnd.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_TRUE(
        m_wnd.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_FALSE(m_wnd.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(CWnd::wndTopMost.m_hWnd));
}

TEST_F(Windows, ChildCreatedThroughCreateIsBound) {
    CRecorder child;
    // The style names no WS_CHILD, yet GetDlgItem finds the window by its id, so Create itself
    // makes it a child.
    ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, CRect(0, 0, 20, 20), &m_wnd, 300));
    EXPECT_EQ(&child, m_wnd.GetDlgItem(300));
    EXPECT_EQ(&m_wnd, child.GetParent());
    EXPECT_EQ("create:child", child.log[0]);
}

} // namespace

namespace {

TEST(AfxMessageBox, ShowsTextFromTheResourceChain) {
    std::string text;
    // Has to exist before AfxMessageBox, which does not return until the box is answered. The
    // callback copies the text first, because pressing the button closes the box.
    testsupport::ModalDriver driver(nullptr, [&](HWND box) {
        text = testsupport::messageBoxText(box);
        testsupport::pressButton(box, IDOK);
    });
    // The unsigned suffix selects the overload that takes a string resource id.
    EXPECT_EQ(IDOK, AfxMessageBox(101u)); // IDS_EXE_ONLY
    EXPECT_TRUE(driver.fired());
    EXPECT_EQ("only in the executable", text);
}

} // namespace
