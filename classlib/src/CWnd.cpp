/*
 * Connects C++ window objects to system windows and routes messages between them. One shared,
 * locked map goes from a handle to its permanent object; FromHandle falls back on per-thread
 * temporaries. CreateEx arms a hook that attaches the object and installs AfxWndProc before the
 * window gets its first message, while SubclassWindow does this for an existing window. Messages
 * then pass AfxWndProc, WindowProc and OnWndMsg, where child controls may take reflected ones
 * first, and what is not handled goes to the earlier procedure. WM_NCDESTROY undoes the link and
 * calls PostNcDestroy last.
 */
#include "CWnd.h"
#include "SafeHwnd.h"
#include "AfxModule.h"
#include "CException.h"
#include "CWinThread.h"
#include "ThreadState.h"
#include <mutex>
#include <unordered_map>

using classlib::threadState;

namespace {
// Window objects are usually used on the thread that made them, but other
// threads look them up too (a capture thread posting to its owner).
std::mutex& handleMapLock() {
    static std::mutex m;
    return m;
}
// Pointers here are not owned; an entry lasts from Attach to Detach, and every access holds
// handleMapLock.
std::unordered_map<HWND, CWnd*>& handleMap() {
    static std::unordered_map<HWND, CWnd*> m;
    return m;
}

const char kDefaultClass[] = "ClassLibWnd";

// A message a parent reflects to the control that sent it: the control's window, else null.
HWND reflectionTarget(HWND hParent, UINT message, LPARAM lParam) {
    switch (message) {
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        // For a menu item hwndItem holds a menu handle, not a window, so nothing is reflected.
        return dis && dis->CtlType != ODT_MENU ? dis->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        // This structure carries only a control id, so the window is looked up under the parent.
        auto* mis = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        return mis && mis->CtlType != ODT_MENU ? ::GetDlgItem(hParent, static_cast<int>(mis->CtlID))
                                               : nullptr;
    }
    case WM_COMPAREITEM:
        return lParam ? reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem : nullptr;
    case WM_DELETEITEM:
        return lParam ? reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem : nullptr;
    // The window's own scroll bars send a null lParam, which yields no target.
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<HWND>(lParam);
    default:
        return nullptr;
    }
}

// The seven WM_CTLCOLOR messages share one map key, so WM_CTLCOLOREDIT and WM_CTLCOLORSTATIC both
// look up WM_CTLCOLOR; dispatch still gets the message that was sent.
UINT lookupKey(UINT message) {
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? WM_CTLCOLOR : message;
}

void finishNcDestroy(CWnd* pWnd, HWND hWnd) {
    // The handler may already have detached or deleted the object, so the map is asked by handle
    // before pWnd is dereferenced.
    if (CWnd::FromHandlePermanent(hWnd) != pWnd) return;
    classlib::ThreadState* ts = threadState();
    if (CWinThread* pThread = ts->pCurrentThread) {
        if (pThread->m_pMainWnd == pWnd) {
            // The thread's main window is gone: so is the reason for its loop.
            pThread->m_pMainWnd = nullptr;
            ::PostQuitMessage(0);
        }
    }
    // The link is cut before PostNcDestroy because an override may delete the object; nothing may
    // touch pWnd after that call.
    pWnd->UnsubclassWindow();
    try {
        pWnd->PostNcDestroy();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
}

// Windows the system makes on the side while ours is created: the thread's
// input-method window and popup menus are never the object's window.
bool isSideWindow(HWND hWnd) {
    char name[16] = {};
    ::GetClassNameA(hWnd, name, sizeof name);
    return lstrcmpiA(name, "IME") == 0 || lstrcmpA(name, "#32768") == 0;
}

LRESULT CALLBACK cbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    classlib::ThreadState* ts = threadState();
    if (code == HCBT_CREATEWND && ts->pWndInit && !isSideWindow(reinterpret_cast<HWND>(wParam))) {
        CWnd* pWnd = ts->pWndInit;
        // Cleared first: the object takes just one window, and a null here later tells
        // AfxUnhookWindowCreate that the window was seen.
        ts->pWndInit = nullptr;
        AfxHookedCreate(pWnd, reinterpret_cast<HWND>(wParam));
    }
    return ::CallNextHookEx(ts->hCbtHook, code, wParam, lParam);
}
} // namespace

void AfxHookedCreate(CWnd* pWnd, HWND hWnd) {
    // Attaching comes before the procedure is replaced, so that AfxWndProc finds the object from
    // the first message on.
    if (!pWnd->Attach(hWnd)) return;
    try {
        pWnd->PreSubclassWindow();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // Storing AfxWndProc as its own predecessor would make DefWindowProc call back into it
    // endlessly, so DefWindowProcA stands in.
    pWnd->m_pfnSuper = (old && old != &AfxWndProc) ? old : &::DefWindowProcA;
}

void AfxHookWindowCreate(CWnd* pWnd) {
    classlib::ThreadState* ts = threadState();
    if (!ts->hCbtHook)
        ts->hCbtHook = ::SetWindowsHookExA(WH_CBT, cbtFilterHook, nullptr, ::GetCurrentThreadId());
    ts->pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate() {
    // Windows may be created inside another's creation, for instance in WM_CREATE. The inner call
    // then removes the hook and leaves both fields null; the outer call finds nothing to undo and
    // still returns TRUE, as its own window was claimed earlier.
    classlib::ThreadState* ts = threadState();
    if (ts->hCbtHook) {
        ::UnhookWindowsHookEx(ts->hCbtHook);
        ts->hCbtHook = nullptr;
    }
    if (ts->pWndInit) {
        ts->pWndInit = nullptr;
        return FALSE; // never saw its window
    }
    return TRUE;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // Messages can still arrive for a handle with no object, for example when a later subclasser
    // keeps calling AfxWndProc after UnsubclassWindow.
    if (!pWnd) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    classlib::ThreadState* ts = threadState();
    // A handler may send further messages that overwrite lastSentMsg. Restoring it afterwards lets
    // Default in the outer handler still repeat the outer message.
    MSG saved = ts->lastSentMsg;
    ts->lastSentMsg.hwnd = hWnd;
    ts->lastSentMsg.message = nMsg;
    ts->lastSentMsg.wParam = wParam;
    ts->lastSentMsg.lParam = lParam;
    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        e->Delete();
        lResult = (nMsg == WM_CREATE) ? -1 : 0; // a window whose set-up threw is not created
    } catch (...) {
        lResult = (nMsg == WM_CREATE) ? -1 : 0;
    }
    ts->lastSentMsg = saved;
    // Last, because handlers for WM_NCDESTROY still need the handle, and the object may be deleted
    // inside.
    if (nMsg == WM_NCDESTROY) finishNcDestroy(pWnd, hWnd);
    return lResult;
}

CWnd* AfxGetMainWnd() {
    CWinThread* pThread = threadState()->pCurrentThread;
    return pThread ? pThread->m_pMainWnd : nullptr;
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
    HWND hOwner = nullptr;
    // The owner comes from the thread's main window, else from the active window; with neither,
    // the box has no owner.
    CWnd::GetSafeOwner(nullptr, &hOwner);
    LPCSTR caption = AfxGetAppName();
    return ::MessageBoxA(hOwner, lpszText ? lpszText : "", caption ? caption : "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp);
}

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() : m_hWnd(nullptr), m_nFlags(0), m_nModalResult(0), m_pfnSuper(nullptr) {}

// Marked temporary: they name a place, own nothing and outlive the handle map at unload.
CWnd::CWnd(HWND hWndPlace)
    : m_hWnd(hWndPlace), m_nFlags(WF_TEMPORARY), m_nModalResult(0), m_pfnSuper(nullptr) {}

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::~CWnd() {
    // Only a permanent object that still holds the map entry destroys its window. Destroying sends
    // WM_NCDESTROY, which clears m_hWnd through finishNcDestroy. The derived part is gone by now,
    // so virtual calls reach the CWnd versions; a derived class that needs its own PostNcDestroy
    // must destroy the window earlier.
    if (m_hWnd && !(m_nFlags & WF_TEMPORARY) && FromHandlePermanent(m_hWnd) == this) {
        ::DestroyWindow(m_hWnd);
        if (m_hWnd)
            UnsubclassWindow(); // another thread's window cannot be destroyed from here: give it its
                                // procedure back
    }
}

__attribute__((optimize("no-delete-null-pointer-checks"))) CWnd::operator HWND() const {
    const volatile CWnd* self = this;
    return self ? m_hWnd : nullptr;
}

__attribute__((optimize("no-delete-null-pointer-checks"))) HWND CWnd::GetSafeHwnd() const {
    const volatile CWnd* self = this;
    return self ? m_hWnd : nullptr;
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd) return nullptr;
    std::lock_guard<std::mutex> lock(handleMapLock());
    auto it = handleMap().find(hWnd);
    return it == handleMap().end() ? nullptr : it->second;
}

CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    if (CWnd* pWnd = FromHandlePermanent(hWnd)) return pWnd;
    auto& temps = threadState()->tempWindows;
    auto it = temps.find(hWnd);
    if (it != temps.end()) return it->second;
    // Temporaries are kept out of the handle map and subclass nothing. They last until
    // DeleteTempMap runs on this thread, at idle time or thread end, so callers must not store
    // them.
    CWnd* pTemp = new CWnd;
    pTemp->m_hWnd = hWnd;
    pTemp->m_nFlags |= WF_TEMPORARY;
    temps.emplace(hWnd, pTemp);
    return pTemp;
}

void PASCAL CWnd::DeleteTempMap() {
    auto& temps = threadState()->tempWindows;
    for (auto& entry : temps) {
        // Forgetting the handle first makes the destructor leave the real window alone.
        entry.second->m_hWnd = nullptr;
        delete entry.second;
    }
    temps.clear();
}

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        // The innermost window with an object is asked first, then its parents.
        if (pWnd && pWnd->PreTranslateMessage(pMsg)) return TRUE;
        // Tested after the call, so the stop window itself still gets its turn; a null stop walks
        // to the top.
        if (hWnd == hWndStop) break;
    }
    return FALSE;
}

BOOL CWnd::Attach(HWND hWndNew) {
    if (!hWndNew) return FALSE;
    std::lock_guard<std::mutex> lock(handleMapLock());
    // A handle can have one permanent object: a second Attach returns FALSE and leaves m_hWnd as
    // it was.
    if (!handleMap().emplace(hWndNew, this).second) return FALSE;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd) {
        std::lock_guard<std::mutex> lock(handleMapLock());
        auto it = handleMap().find(hWnd);
        // A temporary for the same handle must not remove the permanent object's entry.
        if (it != handleMap().end() && it->second == this) handleMap().erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (!old) {
        Detach();
        return FALSE; // another process's window, or the call failed
    }
    m_pfnSuper = (old != &AfxWndProc) ? old : &::DefWindowProcA;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    HWND hWndControl = ::GetDlgItem(classlib::hwndOf(pParent), static_cast<int>(nID));
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
    if (m_pfnSuper && m_hWnd) {
        auto current = reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
        // Only undo our own subclassing; someone who subclassed after us keeps theirs.
        if (current == &AfxWndProc)
            ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs) {
    if (!cs.lpszClass) {
        WNDCLASSA wc = {};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
        // The class itself adds no behaviour; the creation hook puts AfxWndProc on top.
        wc.lpfnWndProc = &::DefWindowProcA;
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kDefaultClass;
        if (!AfxRegisterClass(&wc)) return FALSE;
        cs.lpszClass = kDefaultClass;
    }
    return TRUE;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void*) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    // A rect from 10 to 110 across becomes x 10 and width 100.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, classlib::hwndOf(pParentWnd),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    if (m_hWnd) return FALSE; // one window per object
    CREATESTRUCTA cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        // Failure before a window exists also ends in PostNcDestroy, so an object that deletes
        // itself there is freed; this may be gone afterwards.
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!AfxUnhookWindowCreate()) {
        // The window came to be, but not as this object's: it is nobody's, so it goes.
        if (hWnd) ::DestroyWindow(hWnd);
        PostNcDestroy();
        return FALSE;
    }
    // If WM_CREATE returned -1, WM_NCDESTROY has already led to PostNcDestroy, so this may be gone
    // and just the local is read.
    return hWnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 0;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        if (!lParam || !OnNotify(wParam, lParam, &lResult)) return FALSE;
        *pResult = lResult;
        return TRUE;
    }
    HWND hChild = reflectionTarget(m_hWnd, message, lParam);
    // The control gets the first chance at its own message; if it declines, the parent's map is
    // searched below.
    if (hChild && hChild != m_hWnd) {
        CWnd* pChild = FromHandlePermanent(hChild);
        if (pChild && pChild->OnChildNotify(message, wParam, lParam, &lResult)) {
            *pResult = lResult;
            return TRUE;
        }
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), lookupKey(message), 0, 0, FALSE);
    if (!pEntry || !DispatchEntry(pEntry, message, wParam, lParam, &lResult)) return FALSE;
    *pResult = lResult;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // wParam 0x03000064 splits into id 100 and code 0x0300, an edit control's EN_CHANGE.
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    auto hWndCtrl = reinterpret_cast<HWND>(lParam);
    if (hWndCtrl) {
        CWnd* pChild = hWndCtrl != m_hWnd ? FromHandlePermanent(hWndCtrl) : nullptr;
        if (pChild && pChild->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) return TRUE;
    } else {
        nCode = CN_COMMAND; // menus and accelerators alike
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR->hwndFrom && pNMHDR->hwndFrom != m_hWnd) {
        CWnd* pChild = FromHandlePermanent(pNMHDR->hwndFrom);
        if (pChild && pChild->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
    }
    const AFX_MSGMAP_ENTRY* pEntry =
        FindMessageEntry(GetMessageMap(), WM_NOTIFY, pNMHDR->code, static_cast<UINT>(pNMHDR->idFrom), FALSE);
    return pEntry && DispatchEntry(pEntry, WM_NOTIFY, wParam, lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    UINT nCode = 0;
    if (message == WM_COMMAND)
        nCode = HIWORD(wParam);
    else if (message == WM_NOTIFY)
        nCode = reinterpret_cast<NMHDR*>(lParam)->code;
    // Adding WM_REFLECT_BASE keeps a control's entries for its own reflected messages apart from
    // entries for the same messages sent by its children.
    const AFX_MSGMAP_ENTRY* pEntry =
        FindMessageEntry(GetMessageMap(), lookupKey(message) + WM_REFLECT_BASE, nCode, 0, FALSE);
    if (!pEntry) return FALSE;
    LRESULT lResult = 0;
    if (!DispatchEntry(pEntry, message, wParam, lParam, &lResult)) return FALSE;
    // OnCommand passes null, as it hands no result back for WM_COMMAND.
    if (pResult) *pResult = lResult;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclassed control keeps its built-in behaviour through the procedure it had before.
    if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    // Replays the message as AfxCallWndProc recorded it, so changes a handler made to its own
    // arguments have no effect here.
    const MSG& msg = threadState()->lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (!hWnd) {
        rString.Empty();
        return 0;
    }
    FromHandle(hWnd)->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::GetWindowText(CString& rString) const {
    // The reported length can exceed the real one, so ReleaseBuffer settles the final length; the
    // + 1 below counts the terminating null.
    int nLen = ::GetWindowTextLengthA(m_hWnd);
    LPSTR buf = rString.GetBufferSetLength(nLen);
    ::GetWindowTextA(m_hWnd, buf, nLen + 1);
    rString.ReleaseBuffer();
}

// RECT is laid out as two POINTs, left/top then right/bottom, so each corner is converted in
// place.
void CWnd::ClientToScreen(LPRECT lpRect) const {
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    HWND hOwner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    RECT rcArea, rc;
    // A hidden owner gives no useful place to centre on, so the work area is used instead.
    if (hOwner && ::IsWindowVisible(hOwner))
        ::GetWindowRect(hOwner, &rcArea);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcArea, 0);
    ::GetWindowRect(m_hWnd, &rc);
    // For an owner from 100 to 900 and a window 400 wide, (100 + 900 - 400) / 2 = 300, leaving 200
    // on each side.
    int x = (rcArea.left + rcArea.right - (rc.right - rc.left)) / 2;
    int y = (rcArea.top + rcArea.bottom - (rc.bottom - rc.top)) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD dwStyle = GetStyle();
    // Removal comes before adding, so a bit in both masks ends up set: style 0x50, remove 0x11,
    // add 0x01 gives 0x41.
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNew) return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(dwNew));
    // The system caches frame styles; pass SWP_FRAMECHANGED in nFlags to have a change to them
    // take effect.
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
    DWORD dwStyle = GetExStyle();
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    // FALSE here means the style already was as asked, and no repositioning is done.
    if (dwStyle == dwNew) return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(dwNew));
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

CWnd* CWnd::GetTopLevelParent() const {
    HWND hWnd = m_hWnd;
    // GetParent of a popup returns its owner, so the climb stops at the first window without
    // WS_CHILD instead of running until null.
    while (hWnd && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    return FromHandle(hWnd);
}

CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) {
    HWND hWnd = classlib::hwndOf(pParent);
    // Tried in order: the given parent, the thread's main window, then this thread's active
    // window.
    if (!hWnd) hWnd = classlib::hwndOf(AfxGetMainWnd());
    if (!hWnd) hWnd = ::GetActiveWindow();
    // A child window cannot own a dialog, so the climb goes on to its top-level parent.
    while (hWnd && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    if (pWndTop) *pWndTop = hWnd;
    return FromHandle(hWnd);
}
