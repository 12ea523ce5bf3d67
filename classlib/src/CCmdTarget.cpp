/*
 * Finds the handler for a message in chained tables and calls it with arguments unpacked from
 * wParam and lParam. FindMessageEntry starts at the map it is given and follows pfnGetBaseMap
 * towards the base; CCmdTarget's own map is empty and ends the chain. DispatchEntry switches on
 * the entry's nSig, the shape of the handler, and call() builds the matching argument struct and
 * runs the entry's thunk. OnCmdMsg joins both steps for commands. An entry's nSig must agree with
 * its thunk, since the arguments travel through an untyped pointer.
 */
#include "CCmdTarget.h"
#include "CDC.h"
#include "CWnd.h"
#include "CScrollBar.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    // The AfxSig_end entry is what stops the search loop, so a table must not go without it.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

namespace {
bool isThreadSig(UINT_PTR nSig) {
    return nSig == AfxSig_thread_vwl || nSig == AfxSig_thread_lwl;
}

bool matches(const AFX_MSGMAP_ENTRY& e, UINT nMsg, UINT nCode, UINT nID) {
    // Numbers from RegisterWindowMessage are known only at run time, so the entry points to the
    // variable holding one. They start at 0xC000; the range test also keeps a variable that is
    // still 0 from matching message 0.
    if (e.pnRegistered) return nMsg >= 0xC000 && *e.pnRegistered == nMsg;
    if (e.nMessage != nMsg) return false;
    switch (nMsg) {
    case WM_COMMAND:
    case WM_NOTIFY:
        // Both ends of the ID range count: an entry for 100 to 110 takes 110 but not 111.
        return e.nCode == nCode && e.nID <= nID && nID <= e.nLastID;
    // Reflected messages match on the notification code alone; the ID is not compared.
    case WM_COMMAND + WM_REFLECT_BASE:
    case WM_NOTIFY + WM_REFLECT_BASE:
        return e.nCode == nCode;
    default:
        return true;
    }
}

// The message unpacked into the arguments of the shape sig, handed to the
// entry's thunk.
template <UINT_PTR sig, class... A>
LRESULT call(const AFX_MSGMAP_ENTRY* pEntry, CCmdTarget* pTarget, A... a) {
    // Lives only for the length of the call, so a thunk must not keep the pointer.
    const typename afxmsg::Shape<sig>::Args args(a...);
    return pEntry->pfn(pTarget, &args);
}

// A borrowed DC for the length of one handler call.
class TempDC {
public:
    explicit TempDC(WPARAM wParam) { m_dc.Attach(reinterpret_cast<HDC>(wParam)); }
    // The DC belongs to the sender of the message, so it is taken out again before m_dc is
    // destroyed.
    ~TempDC() { m_dc.Detach(); }
    CDC* get() { return &m_dc; }

private:
    CDC m_dc;
};

CWnd* wndFrom(WPARAM w) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(w));
}
} // namespace

const AFX_MSGMAP_ENTRY* PASCAL CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode,
                                                            UINT nID, BOOL bThread) {
    for (; pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
            // A window search skips the two thread shapes. A thread search takes only those and
            // AfxSig_lwl: for that one the first test is true, and the second part keeps the entry
            // from being skipped.
            if (isThreadSig(e->nSig) != (bThread != FALSE) && !(bThread && e->nSig == AfxSig_lwl)) continue;
            if (matches(*e, nMsg, nCode, nID)) return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, void*) {
    const AFX_MSGMAP_ENTRY* pEntry =
        FindMessageEntry(GetMessageMap(), WM_COMMAND, static_cast<UINT>(nCode), nID, FALSE);
    LRESULT lResult = 0;
    // Packed as WM_COMMAND does it, ID low and code high, so DispatchEntry can take the ID back
    // with LOWORD. The handler's result is dropped; only whether it handled the command is
    // returned.
    return pEntry && DispatchEntry(pEntry, WM_COMMAND, MAKEWPARAM(nID, nCode), 0, &lResult);
}

// The return value says whether the message was handled, and *pResult gets the answer. Handlers of
// shape AfxSig_bv, AfxSig_hDw and AfxSig_bNMHDRpl can decline by returning 0; for the other known
// shapes the call itself counts as handled. An unknown shape returns FALSE and leaves *pResult
// alone.
BOOL CCmdTarget::DispatchEntry(const AFX_MSGMAP_ENTRY* pEntry, UINT nMsg, WPARAM wParam, LPARAM lParam,
                               LRESULT* pResult) {
    const AFX_MSGMAP_ENTRY* e = pEntry;
    LRESULT r = 0;
    BOOL handled = TRUE;
    switch (pEntry->nSig) {
    case AfxSig_lwl:
        r = call<AfxSig_lwl>(e, this, wParam, lParam);
        break;
    case AfxSig_thread_lwl:
        r = call<AfxSig_thread_lwl>(e, this, wParam, lParam);
        break;
    case AfxSig_thread_vwl:
        call<AfxSig_thread_vwl>(e, this, wParam, lParam);
        break;
    case AfxSig_vv:
        call<AfxSig_vv>(e, this);
        break;
    case AfxSig_bv:
        handled = call<AfxSig_bv>(e, this) != 0;
        break;
    case AfxSig_vw:
        // The high word of a WM_COMMAND holds the notification code, which must not end up in the
        // ID.
        call<AfxSig_vw>(e, this, nMsg == WM_COMMAND ? LOWORD(wParam) : static_cast<UINT>(wParam));
        break;
    case AfxSig_vb:
        call<AfxSig_vb>(e, this, static_cast<BOOL>(wParam));
        break;
    case AfxSig_vbw:
        call<AfxSig_vbw>(e, this, static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        break;
    case AfxSig_is:
        r = call<AfxSig_is>(e, this, reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_bD: {
        TempDC dc(wParam);
        r = call<AfxSig_bD>(e, this, dc.get());
        break;
    }
    case AfxSig_vwp:
        // This CPoint constructor keeps the sign of each half, so a coordinate of 0xFFFF arrives
        // as -1, as happens left of or above the origin.
        call<AfxSig_vwp>(e, this, static_cast<UINT>(wParam), CPoint(lParam));
        break;
    case AfxSig_bwsp:
        // The high word is signed: in WM_MOUSEWHEEL one notch backwards is 0xFF88, which has to
        // arrive as -120.
        r = call<AfxSig_bwsp>(e, this, static_cast<UINT>(LOWORD(wParam)), static_cast<short>(HIWORD(wParam)),
                              CPoint(lParam));
        break;
    case AfxSig_wp:
        r = call<AfxSig_wp>(e, this, CPoint(lParam));
        break;
    case AfxSig_vWp:
        call<AfxSig_vWp>(e, this, wndFrom(wParam), CPoint(lParam));
        break;
    case AfxSig_bWww:
        r = call<AfxSig_bWww>(e, this, wndFrom(wParam), static_cast<UINT>(LOWORD(lParam)),
                              static_cast<UINT>(HIWORD(lParam)));
        break;
    // The position in the high word has only 16 bits; a handler with a larger range has to ask
    // GetScrollInfo.
    case AfxSig_vwwScroll:
        // As handlers have always been given it: the control's object, whatever its class.
        call<AfxSig_vwwScroll>(e, this, static_cast<UINT>(LOWORD(wParam)), static_cast<UINT>(HIWORD(wParam)),
                               static_cast<CScrollBar*>(wndFrom(static_cast<WPARAM>(lParam))));
        break;
    case AfxSig_hDWw: {
        TempDC dc(wParam);
        // The WM_CTLCOLOR messages are numbered in a row, so the difference gives the CTLCOLOR_
        // type: WM_CTLCOLORSTATIC, 0x0138, less 0x0132 is 6, CTLCOLOR_STATIC.
        r = call<AfxSig_hDWw>(e, this, dc.get(), wndFrom(static_cast<WPARAM>(lParam)),
                              nMsg - WM_CTLCOLORMSGBOX);
        break;
    }
    case AfxSig_hDw: {
        TempDC dc(wParam);
        r = call<AfxSig_hDw>(e, this, dc.get(), nMsg - WM_CTLCOLORMSGBOX);
        // A null brush means the handler declined, so the caller can try elsewhere.
        handled = r != 0;
        break;
    }
    case AfxSig_vwii:
        // The cast through short keeps the sign: 0xFFF6 becomes -10, where a direct cast to int
        // would give 65526.
        call<AfxSig_vwii>(e, this, static_cast<UINT>(wParam),
                          static_cast<int>(static_cast<short>(LOWORD(lParam))),
                          static_cast<int>(static_cast<short>(HIWORD(lParam))));
        break;
    case AfxSig_vii:
        call<AfxSig_vii>(e, this, static_cast<int>(static_cast<short>(LOWORD(lParam))),
                         static_cast<int>(static_cast<short>(HIWORD(lParam))));
        break;
    case AfxSig_vwww:
        call<AfxSig_vwww>(e, this, static_cast<UINT>(wParam), static_cast<UINT>(LOWORD(lParam)),
                          static_cast<UINT>(HIWORD(lParam)));
        break;
    case AfxSig_vww:
        call<AfxSig_vww>(e, this, static_cast<UINT>(LOWORD(wParam)), static_cast<UINT>(HIWORD(wParam)));
        break;
    case AfxSig_vW:
        // WM_CAPTURECHANGED names the new capture in lParam; the focus messages name the other window in
        // wParam.
        call<AfxSig_vW>(e, this, wndFrom(nMsg == WM_CAPTURECHANGED ? static_cast<WPARAM>(lParam) : wParam));
        break;
    case AfxSig_vwWb:
        call<AfxSig_vwWb>(e, this, static_cast<UINT>(LOWORD(wParam)), wndFrom(static_cast<WPARAM>(lParam)),
                          static_cast<BOOL>(HIWORD(wParam)));
        break;
    case AfxSig_vOWNER:
        call<AfxSig_vOWNER>(e, this, static_cast<int>(wParam), reinterpret_cast<void*>(lParam));
        r = TRUE;
        break;
    case AfxSig_vs:
        call<AfxSig_vs>(e, this, reinterpret_cast<void*>(lParam));
        // These two messages expect TRUE once processed, which a handler without a result cannot
        // say itself.
        if (nMsg == WM_DRAWITEM || nMsg == WM_MEASUREITEM) r = TRUE;
        break;
    case AfxSig_bs:
        r = call<AfxSig_bs>(e, this, reinterpret_cast<void*>(lParam));
        break;
    case AfxSig_wv:
        r = call<AfxSig_wv>(e, this);
        break;
    case AfxSig_vNMHDRpl:
        // The handler writes its answer straight into r; if it writes nothing, the answer stays 0.
        call<AfxSig_vNMHDRpl>(e, this, reinterpret_cast<NMHDR*>(lParam), &r);
        break;
    case AfxSig_bNMHDRpl:
        handled = call<AfxSig_bNMHDRpl>(e, this, reinterpret_cast<NMHDR*>(lParam), &r) != 0;
        break;
    case AfxSig_vwNMHDRpl: {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // The sender's ID is passed as well, so one handler can tell several controls apart.
        call<AfxSig_vwNMHDRpl>(e, this, static_cast<UINT>(pNMHDR->idFrom), pNMHDR, &r);
        break;
    }
    default:
        return FALSE;
    }
    // Stored even when the handler declined, so callers have to look at the return value first.
    if (pResult) *pResult = r;
    return handled;
}
