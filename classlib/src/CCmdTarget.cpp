#include "CCmdTarget.h"
#include "CDC.h"
#include "CWnd.h"
#include "CScrollBar.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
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
    if (e.pnRegistered) return nMsg >= 0xC000 && *e.pnRegistered == nMsg;
    if (e.nMessage != nMsg) return false;
    switch (nMsg) {
    case WM_COMMAND:
    case WM_NOTIFY:
        return e.nCode == nCode && e.nID <= nID && nID <= e.nLastID;
    case WM_COMMAND + WM_REFLECT_BASE:
    case WM_NOTIFY + WM_REFLECT_BASE:
        return e.nCode == nCode;
    default:
        return true;
    }
}

template <class Sig> Sig CCmdTarget::*as(AFX_PMSG pfn) {
    return afxmsg::pmf_cast<Sig CCmdTarget::*>(pfn);
}

// A borrowed DC for the length of one handler call.
class TempDC {
public:
    explicit TempDC(WPARAM wParam) { m_dc.Attach(reinterpret_cast<HDC>(wParam)); }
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
    return pEntry && DispatchEntry(pEntry, WM_COMMAND, MAKEWPARAM(nID, nCode), 0, &lResult);
}

BOOL CCmdTarget::DispatchEntry(const AFX_MSGMAP_ENTRY* pEntry, UINT nMsg, WPARAM wParam, LPARAM lParam,
                               LRESULT* pResult) {
    AFX_PMSG pfn = pEntry->pfn;
    LRESULT r = 0;
    BOOL handled = TRUE;
    switch (pEntry->nSig) {
    case AfxSig_lwl:
    case AfxSig_thread_lwl:
        r = (this->*as<LRESULT(WPARAM, LPARAM)>(pfn))(wParam, lParam);
        break;
    case AfxSig_thread_vwl:
        (this->*as<void(WPARAM, LPARAM)>(pfn))(wParam, lParam);
        break;
    case AfxSig_vv:
        (this->*as<void()>(pfn))();
        break;
    case AfxSig_bv:
        handled = (this->*as<BOOL()>(pfn))();
        break;
    case AfxSig_vw:
        (this->*as<void(UINT)>(pfn))(nMsg == WM_COMMAND ? LOWORD(wParam) : static_cast<UINT>(wParam));
        break;
    case AfxSig_vb:
        (this->*as<void(BOOL)>(pfn))(static_cast<BOOL>(wParam));
        break;
    case AfxSig_vbw:
        (this->*as<void(BOOL, UINT)>(pfn))(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        break;
    case AfxSig_is:
        r = (this->*as<int(LPCREATESTRUCT)>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
        break;
    case AfxSig_bD: {
        TempDC dc(wParam);
        r = (this->*as<BOOL(CDC*)>(pfn))(dc.get());
        break;
    }
    case AfxSig_vwp:
        (this->*as<void(UINT, CPoint)>(pfn))(static_cast<UINT>(wParam), CPoint(lParam));
        break;
    case AfxSig_bwsp:
        r = (this->*as<BOOL(UINT, short, CPoint)>(pfn))(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),
                                                        CPoint(lParam));
        break;
    case AfxSig_wp:
        r = (this->*as<UINT(CPoint)>(pfn))(CPoint(lParam));
        break;
    case AfxSig_vWp:
        (this->*as<void(CWnd*, CPoint)>(pfn))(wndFrom(wParam), CPoint(lParam));
        break;
    case AfxSig_bWww:
        r = (this->*as<BOOL(CWnd*, UINT, UINT)>(pfn))(wndFrom(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vwwScroll:
        (this->*as<void(UINT, UINT, CScrollBar*)>(pfn))(
            LOWORD(wParam), HIWORD(wParam), static_cast<CScrollBar*>(wndFrom(static_cast<WPARAM>(lParam))));
        break;
    case AfxSig_hDWw: {
        TempDC dc(wParam);
        r = reinterpret_cast<LRESULT>((this->*as<HBRUSH(CDC*, CWnd*, UINT)>(pfn))(
            dc.get(), wndFrom(static_cast<WPARAM>(lParam)), nMsg - WM_CTLCOLORMSGBOX));
        break;
    }
    case AfxSig_hDw: {
        TempDC dc(wParam);
        HBRUSH hbr = (this->*as<HBRUSH(CDC*, UINT)>(pfn))(dc.get(), nMsg - WM_CTLCOLORMSGBOX);
        handled = hbr != nullptr;
        r = reinterpret_cast<LRESULT>(hbr);
        break;
    }
    case AfxSig_vwii:
        (this->*as<void(UINT, int, int)>(pfn))(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),
                                               static_cast<short>(HIWORD(lParam)));
        break;
    case AfxSig_vii:
        (this->*as<void(int, int)>(pfn))(static_cast<short>(LOWORD(lParam)),
                                         static_cast<short>(HIWORD(lParam)));
        break;
    case AfxSig_vwww:
        (this->*as<void(UINT, UINT, UINT)>(pfn))(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vww:
        (this->*as<void(UINT, UINT)>(pfn))(LOWORD(wParam), HIWORD(wParam));
        break;
    case AfxSig_vW:
        // WM_CAPTURECHANGED names the new capture in lParam; the focus messages name the other window in
        // wParam.
        (this->*as<void(CWnd*)>(pfn))(
            wndFrom(nMsg == WM_CAPTURECHANGED ? static_cast<WPARAM>(lParam) : wParam));
        break;
    case AfxSig_vwWb:
        (this->*as<void(UINT, CWnd*, BOOL)>(pfn))(LOWORD(wParam), wndFrom(static_cast<WPARAM>(lParam)),
                                                  HIWORD(wParam));
        break;
    case AfxSig_vOWNER:
        (this->*as<void(int, void*)>(pfn))(static_cast<int>(wParam), reinterpret_cast<void*>(lParam));
        r = TRUE;
        break;
    case AfxSig_vs:
        (this->*as<void(void*)>(pfn))(reinterpret_cast<void*>(lParam));
        if (nMsg == WM_DRAWITEM || nMsg == WM_MEASUREITEM) r = TRUE;
        break;
    case AfxSig_bs:
        r = (this->*as<BOOL(void*)>(pfn))(reinterpret_cast<void*>(lParam));
        break;
    case AfxSig_wv:
        r = (this->*as<UINT()>(pfn))();
        break;
    case AfxSig_vNMHDRpl:
        (this->*as<void(NMHDR*, LRESULT*)>(pfn))(reinterpret_cast<NMHDR*>(lParam), &r);
        break;
    case AfxSig_bNMHDRpl:
        handled = (this->*as<BOOL(NMHDR*, LRESULT*)>(pfn))(reinterpret_cast<NMHDR*>(lParam), &r);
        break;
    case AfxSig_vwNMHDRpl: {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        (this->*as<void(UINT, NMHDR*, LRESULT*)>(pfn))(static_cast<UINT>(pNMHDR->idFrom), pNMHDR, &r);
        break;
    }
    default:
        return FALSE;
    }
    if (pResult) *pResult = r;
    return handled;
}
