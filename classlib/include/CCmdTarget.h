// Base of every object that receives messages through a message map, and the
// message-map machinery itself.
//
// An entry records which message (or command code and id range) it handles,
// the handler's calling shape (AfxSig) and a thunk made for that one handler:
// the library unpacks the message into the arguments its shape names, and the
// thunk calls the handler through its own member-pointer type on the map's
// class. The macros check each handler against the shape its message needs,
// so a wrong signature is a compile error, not a crash.
#pragma once
#include "CObject.h"
#include "afxtypes.h"
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

class CCmdTarget;
class CDC;
class CWnd;
class CScrollBar;

// The thunk of one entry: pArgs points at the std::tuple its shape names.
// Returns the handler's result as an LRESULT (0 for void handlers).
typedef LRESULT (*AFX_PTHUNK)(CCmdTarget* pTarget, const void* pArgs);

enum AfxSig : UINT_PTR {
    AfxSig_end = 0,
    AfxSig_lwl,        // LRESULT (WPARAM, LPARAM)
    AfxSig_vv,         // void ()
    AfxSig_bv,         // BOOL ()
    AfxSig_vw,         // void (UINT)
    AfxSig_vb,         // void (BOOL)
    AfxSig_vbw,        // void (BOOL, UINT)
    AfxSig_is,         // int (LPCREATESTRUCT)
    AfxSig_bD,         // BOOL (CDC*)
    AfxSig_vwp,        // void (UINT, CPoint)
    AfxSig_bwsp,       // BOOL (UINT, short, CPoint)
    AfxSig_wp,         // UINT (CPoint)
    AfxSig_vWp,        // void (CWnd*, CPoint)
    AfxSig_bWww,       // BOOL (CWnd*, UINT, UINT)
    AfxSig_vwwScroll,  // void (UINT, UINT, CScrollBar*)
    AfxSig_hDWw,       // HBRUSH (CDC*, CWnd*, UINT)
    AfxSig_hDw,        // HBRUSH (CDC*, UINT)
    AfxSig_vwii,       // void (UINT, int, int)
    AfxSig_vii,        // void (int, int)
    AfxSig_vwww,       // void (UINT, UINT, UINT)
    AfxSig_vww,        // void (UINT, UINT)
    AfxSig_vW,         // void (CWnd*)
    AfxSig_vwWb,       // void (UINT, CWnd*, BOOL)
    AfxSig_vOWNER,     // void (int, LPVOID): WM_DRAWITEM and WM_MEASUREITEM with the item record
    AfxSig_vs,         // void (LPVOID): the record in lParam
    AfxSig_bs,         // BOOL (LPVOID): the record in lParam
    AfxSig_wv,         // UINT ()
    AfxSig_vNMHDRpl,   // void (NMHDR*, LRESULT*)
    AfxSig_bNMHDRpl,   // BOOL (NMHDR*, LRESULT*)
    AfxSig_vwNMHDRpl,  // void (UINT, NMHDR*, LRESULT*)
    AfxSig_thread_vwl, // thread message: void (WPARAM, LPARAM)
    AfxSig_thread_lwl, // thread message: LRESULT (WPARAM, LPARAM)
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;            // window message; WM_COMMAND/WM_NOTIFY with nCode and the id range
    UINT nCode;               // control notification code
    UINT nID;                 // first control id
    UINT nLastID;             // last control id
    UINT_PTR nSig;            // AfxSig; for registered messages see ON_REGISTERED_MESSAGE
    AFX_PTHUNK pfn;           // made for this entry's handler and shape
    const UINT* pnRegistered; // registered message: its id variable
};

struct AFX_MSGMAP {
    const AFX_MSGMAP*(PASCAL* pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Messages reflected back to the control that caused them are looked up as
// message + WM_REFLECT_BASE in the control's own map.
#define WM_REFLECT_BASE 0xBC00
// Key under which every WM_CTLCOLOR* message is looked up.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
#define CN_COMMAND 0

namespace afxmsg {
// What the library hands a handler of each shape, and whether it uses the result.
template <class R, class... A> struct ShapeOf {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <UINT_PTR sig> struct Shape; // no shape, no entry
// clang-format off
template <> struct Shape<AfxSig_lwl> : ShapeOf<LRESULT, WPARAM, LPARAM> {};
template <> struct Shape<AfxSig_vv> : ShapeOf<void> {};
template <> struct Shape<AfxSig_bv> : ShapeOf<BOOL> {};
template <> struct Shape<AfxSig_vw> : ShapeOf<void, UINT> {};
template <> struct Shape<AfxSig_vb> : ShapeOf<void, BOOL> {};
template <> struct Shape<AfxSig_vbw> : ShapeOf<void, BOOL, UINT> {};
template <> struct Shape<AfxSig_is> : ShapeOf<int, LPCREATESTRUCT> {};
template <> struct Shape<AfxSig_bD> : ShapeOf<BOOL, CDC*> {};
template <> struct Shape<AfxSig_vwp> : ShapeOf<void, UINT, CPoint> {};
template <> struct Shape<AfxSig_bwsp> : ShapeOf<BOOL, UINT, short, CPoint> {};
template <> struct Shape<AfxSig_wp> : ShapeOf<UINT, CPoint> {};
template <> struct Shape<AfxSig_vWp> : ShapeOf<void, CWnd*, CPoint> {};
template <> struct Shape<AfxSig_bWww> : ShapeOf<BOOL, CWnd*, UINT, UINT> {};
template <> struct Shape<AfxSig_vwwScroll> : ShapeOf<void, UINT, UINT, CScrollBar*> {};
template <> struct Shape<AfxSig_hDWw> : ShapeOf<HBRUSH, CDC*, CWnd*, UINT> {};
template <> struct Shape<AfxSig_hDw> : ShapeOf<HBRUSH, CDC*, UINT> {};
template <> struct Shape<AfxSig_vwii> : ShapeOf<void, UINT, int, int> {};
template <> struct Shape<AfxSig_vii> : ShapeOf<void, int, int> {};
template <> struct Shape<AfxSig_vwww> : ShapeOf<void, UINT, UINT, UINT> {};
template <> struct Shape<AfxSig_vww> : ShapeOf<void, UINT, UINT> {};
template <> struct Shape<AfxSig_vW> : ShapeOf<void, CWnd*> {};
template <> struct Shape<AfxSig_vwWb> : ShapeOf<void, UINT, CWnd*, BOOL> {};
template <> struct Shape<AfxSig_vOWNER> : ShapeOf<void, int, void*> {};
template <> struct Shape<AfxSig_vs> : ShapeOf<void, void*> {};
template <> struct Shape<AfxSig_bs> : ShapeOf<BOOL, void*> {};
template <> struct Shape<AfxSig_wv> : ShapeOf<UINT> {};
template <> struct Shape<AfxSig_vNMHDRpl> : ShapeOf<void, NMHDR*, LRESULT*> {};
template <> struct Shape<AfxSig_bNMHDRpl> : ShapeOf<BOOL, NMHDR*, LRESULT*> {};
template <> struct Shape<AfxSig_vwNMHDRpl> : ShapeOf<void, UINT, NMHDR*, LRESULT*> {};
template <> struct Shape<AfxSig_thread_vwl> : ShapeOf<void, WPARAM, LPARAM> {};
template <> struct Shape<AfxSig_thread_lwl> : ShapeOf<LRESULT, WPARAM, LPARAM> {};
// clang-format on

template <class PMF> struct Member;
template <class C, class R, class... P> struct Member<R (C::*)(P...)> {
    using Result = R;
    using Params = std::tuple<P...>;
};
template <class C, class R, class... P> struct Member<R (C::*)(P...) noexcept> : Member<R (C::*)(P...)> {};

// The handler of that function type among the overloads of its name; its
// class is the one that declares it.
template <class Sig, class C> constexpr Sig C::*pick(Sig C::*pmf) {
    return pmf;
}

// A record the shape passes untyped (an LPARAM pointer) goes to the handler as
// the type it declares; everything else converts as usual.
template <class To, class From> To arg(const From& v) {
    if constexpr (std::is_same<From, void*>::value) {
        static_assert(std::is_pointer<To>::value, "the message passes a record: take it by pointer");
        return static_cast<To>(v);
    } else {
        return v;
    }
}

template <class R> LRESULT result(R r) {
    if constexpr (std::is_pointer<R>::value)
        return reinterpret_cast<LRESULT>(r);
    else
        return static_cast<LRESULT>(r);
}

template <class T, auto pmf, class Args, std::size_t... I>
LRESULT invoke(CCmdTarget* pTarget, const void* pArgs, std::index_sequence<I...>) {
    using Params = typename Member<decltype(pmf)>::Params;
    const Args& a = *static_cast<const Args*>(pArgs);
    T* self = static_cast<T*>(pTarget);
    if constexpr (std::is_void<typename Member<decltype(pmf)>::Result>::value) {
        (self->*pmf)(arg<std::tuple_element_t<I, Params>>(std::get<I>(a))...);
        return 0;
    } else {
        return result((self->*pmf)(arg<std::tuple_element_t<I, Params>>(std::get<I>(a))...));
    }
}

// The thunk of one handler: pmf, a member of T or of one of its bases, called
// on the T that pTarget is.
template <UINT_PTR sig, class T, auto pmf> LRESULT thunk(CCmdTarget* pTarget, const void* pArgs) {
    static_assert(std::is_base_of<CCmdTarget, T>::value, "a message map of a class that is not a CCmdTarget");
    using Args = typename Shape<sig>::Args;
    using F = Member<decltype(pmf)>;
    static_assert(std::tuple_size<Args>::value == std::tuple_size<typename F::Params>::value,
                  "the handler takes other arguments than its message gives");
    static_assert(std::is_void<typename Shape<sig>::Result>::value ||
                      !std::is_void<typename F::Result>::value,
                  "the message needs the handler's result");
    return invoke<T, pmf, Args>(pTarget, pArgs, std::make_index_sequence<std::tuple_size<Args>::value>{});
}

template <UINT_PTR sig, class T, auto pmf>
constexpr AFX_MSGMAP_ENTRY entry(UINT msg, UINT code, UINT id, UINT lastId, const UINT* pnRegistered) {
    return {msg, code, id, lastId, sig, &thunk<sig, T, pmf>, pnRegistered};
}

// Thread messages: handlers may return void or LRESULT.
template <class T, auto pmf> constexpr AFX_MSGMAP_ENTRY thread(UINT msg, const UINT* pnRegistered) {
    using F = Member<decltype(pmf)>;
    static_assert(
        std::is_same<typename F::Params, std::tuple<WPARAM, LPARAM>>::value &&
            (std::is_void<typename F::Result>::value || std::is_same<typename F::Result, LRESULT>::value),
        "a thread-message handler is void or LRESULT fn(WPARAM, LPARAM)");
    constexpr UINT_PTR sig = std::is_void<typename F::Result>::value ? AfxSig_thread_vwl : AfxSig_thread_lwl;
    return entry<sig, T, pmf>(msg, 0, 0, 0, pnRegistered);
}
} // namespace afxmsg

#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();                                                     \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                                      \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                                                 \
        typedef theClass ThisClass;                                                                          \
        typedef baseClass TheBaseClass;                                                                      \
        static_cast<void>(sizeof(ThisClass));                                                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                    \
    { 0, 0, 0, 0, AfxSig_end, nullptr, nullptr }                                                             \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};            \
    return &messageMap;                                                                                      \
    }

#define AFX_MSG_ENTRY(msg, code, id, lastId, sig, type, memberFxn)                                           \
    ::afxmsg::entry<sig, ThisClass, ::afxmsg::pick<type>(&ThisClass::memberFxn)>(                            \
        static_cast<UINT>(msg), static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(lastId),   \
        nullptr),

// Any message: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                                       \
    AFX_MSG_ENTRY(message, 0, 0, 0, AfxSig_lwl, LRESULT(WPARAM, LPARAM), memberFxn)
// A message id from RegisterWindowMessage held in a UINT variable.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                                   \
    ::afxmsg::entry<AfxSig_lwl, ThisClass, ::afxmsg::pick<LRESULT(WPARAM, LPARAM)>(&ThisClass::memberFxn)>(  \
        0xC000, 0, 0, 0, &nMessageVariable),
// Messages posted to a thread (no window): void or LRESULT fn(WPARAM, LPARAM).
#define ON_THREAD_MESSAGE(message, memberFxn)                                                                \
    ::afxmsg::thread<ThisClass, &ThisClass::memberFxn>(static_cast<UINT>(message), nullptr),
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                                            \
    ::afxmsg::thread<ThisClass, &ThisClass::memberFxn>(0xC000, &nMessageVariable),

// Commands and control notifications (WM_COMMAND).
#define ON_COMMAND(id, memberFxn) AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, AfxSig_vv, void(), memberFxn)
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, AfxSig_vw, void(UINT), memberFxn)
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                               \
    AFX_MSG_ENTRY(WM_COMMAND, wNotifyCode, id, id, AfxSig_vv, void(), memberFxn)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                                 \
    AFX_MSG_ENTRY(WM_COMMAND, wNotifyCode, id, idLast, AfxSig_vw, void(UINT), memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// WM_NOTIFY: void fn(NMHDR*, LRESULT*).
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                                \
    AFX_MSG_ENTRY(WM_NOTIFY, wNotifyCode, id, id, AfxSig_vNMHDRpl, void(NMHDR*, LRESULT*), memberFxn)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                                  \
    AFX_MSG_ENTRY(WM_NOTIFY, wNotifyCode, id, idLast, AfxSig_vwNMHDRpl, void(UINT, NMHDR*, LRESULT*),        \
                  memberFxn)

// Reflected to the control: its own handling of what it told its parent.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                                           \
    AFX_MSG_ENTRY(WM_COMMAND + WM_REFLECT_BASE, wNotifyCode, 0, 0, AfxSig_vv, void(), memberFxn)
// FALSE from the handler lets the parent handle the notification as well.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                                        \
    AFX_MSG_ENTRY(WM_COMMAND + WM_REFLECT_BASE, wNotifyCode, 0, 0, AfxSig_bv, BOOL(), memberFxn)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                                            \
    AFX_MSG_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, wNotifyCode, 0, 0, AfxSig_vNMHDRpl, void(NMHDR*, LRESULT*),   \
                  memberFxn)
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                                         \
    AFX_MSG_ENTRY(WM_NOTIFY + WM_REFLECT_BASE, wNotifyCode, 0, 0, AfxSig_bNMHDRpl, BOOL(NMHDR*, LRESULT*),   \
                  memberFxn)
// A null brush from CtlColor lets the parent choose the colours.
#define ON_WM_CTLCOLOR_REFLECT()                                                                             \
    AFX_MSG_ENTRY(WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0, 0, AfxSig_hDw, HBRUSH(CDC*, UINT), CtlColor)
#define ON_WM_DRAWITEM_REFLECT()                                                                             \
    AFX_MSG_ENTRY(WM_DRAWITEM + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vs, void(LPDRAWITEMSTRUCT), DrawItem)
#define ON_WM_MEASUREITEM_REFLECT()                                                                          \
    AFX_MSG_ENTRY(WM_MEASUREITEM + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vs, void(LPMEASUREITEMSTRUCT),           \
                  MeasureItem)
#define ON_WM_HSCROLL_REFLECT()                                                                              \
    AFX_MSG_ENTRY(WM_HSCROLL + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vww, void(UINT, UINT), HScroll)
#define ON_WM_VSCROLL_REFLECT()                                                                              \
    AFX_MSG_ENTRY(WM_VSCROLL + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vww, void(UINT, UINT), VScroll)

// Standard window messages with their usual handler names and shapes.
#define AFX_WM(msg, sig, type, fn) AFX_MSG_ENTRY(msg, 0, 0, 0, sig, type, fn)
#define ON_WM_CREATE() AFX_WM(WM_CREATE, AfxSig_is, int(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() AFX_WM(WM_DESTROY, AfxSig_vv, void(), OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM(WM_NCDESTROY, AfxSig_vv, void(), OnNcDestroy)
#define ON_WM_CLOSE() AFX_WM(WM_CLOSE, AfxSig_vv, void(), OnClose)
#define ON_WM_PAINT() AFX_WM(WM_PAINT, AfxSig_vv, void(), OnPaint)
#define ON_WM_ERASEBKGND() AFX_WM(WM_ERASEBKGND, AfxSig_bD, BOOL(CDC*), OnEraseBkgnd)
#define ON_WM_TIMER() AFX_WM(WM_TIMER, AfxSig_vw, void(UINT_PTR), OnTimer)
#define ON_WM_SIZE() AFX_WM(WM_SIZE, AfxSig_vwii, void(UINT, int, int), OnSize)
#define ON_WM_MOVE() AFX_WM(WM_MOVE, AfxSig_vii, void(int, int), OnMove)
#define ON_WM_SHOWWINDOW() AFX_WM(WM_SHOWWINDOW, AfxSig_vbw, void(BOOL, UINT), OnShowWindow)
#define ON_WM_ENABLE() AFX_WM(WM_ENABLE, AfxSig_vb, void(BOOL), OnEnable)
#define ON_WM_CANCELMODE() AFX_WM(WM_CANCELMODE, AfxSig_vv, void(), OnCancelMode)
#define ON_WM_LBUTTONDOWN() AFX_WM(WM_LBUTTONDOWN, AfxSig_vwp, void(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM(WM_LBUTTONUP, AfxSig_vwp, void(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM(WM_LBUTTONDBLCLK, AfxSig_vwp, void(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM(WM_RBUTTONDOWN, AfxSig_vwp, void(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM(WM_RBUTTONUP, AfxSig_vwp, void(UINT, CPoint), OnRButtonUp)
#define ON_WM_MOUSEMOVE() AFX_WM(WM_MOUSEMOVE, AfxSig_vwp, void(UINT, CPoint), OnMouseMove)
#define ON_WM_MOUSEWHEEL() AFX_WM(WM_MOUSEWHEEL, AfxSig_bwsp, BOOL(UINT, short, CPoint), OnMouseWheel)
#define ON_WM_MOUSELEAVE() AFX_WM(WM_MOUSELEAVE, AfxSig_vv, void(), OnMouseLeave)
#define ON_WM_NCHITTEST() AFX_WM(WM_NCHITTEST, AfxSig_wp, UINT(CPoint), OnNcHitTest)
#define ON_WM_CONTEXTMENU() AFX_WM(WM_CONTEXTMENU, AfxSig_vWp, void(CWnd*, CPoint), OnContextMenu)
#define ON_WM_SETCURSOR() AFX_WM(WM_SETCURSOR, AfxSig_bWww, BOOL(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_HSCROLL() AFX_WM(WM_HSCROLL, AfxSig_vwwScroll, void(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() AFX_WM(WM_VSCROLL, AfxSig_vwwScroll, void(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_CTLCOLOR() AFX_WM(WM_CTLCOLOR, AfxSig_hDWw, HBRUSH(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_KEYDOWN() AFX_WM(WM_KEYDOWN, AfxSig_vwww, void(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() AFX_WM(WM_KEYUP, AfxSig_vwww, void(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() AFX_WM(WM_CHAR, AfxSig_vwww, void(UINT, UINT, UINT), OnChar)
#define ON_WM_SYSKEYDOWN() AFX_WM(WM_SYSKEYDOWN, AfxSig_vwww, void(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SETFOCUS() AFX_WM(WM_SETFOCUS, AfxSig_vW, void(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM(WM_KILLFOCUS, AfxSig_vW, void(CWnd*), OnKillFocus)
#define ON_WM_CAPTURECHANGED() AFX_WM(WM_CAPTURECHANGED, AfxSig_vW, void(CWnd*), OnCaptureChanged)
#define ON_WM_ACTIVATE() AFX_WM(WM_ACTIVATE, AfxSig_vwWb, void(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_DRAWITEM() AFX_WM(WM_DRAWITEM, AfxSig_vOWNER, void(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM()                                                                                  \
    AFX_WM(WM_MEASUREITEM, AfxSig_vOWNER, void(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_WINDOWPOSCHANGING()                                                                            \
    AFX_WM(WM_WINDOWPOSCHANGING, AfxSig_vs, void(WINDOWPOS*), OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() AFX_WM(WM_WINDOWPOSCHANGED, AfxSig_vs, void(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_GETMINMAXINFO() AFX_WM(WM_GETMINMAXINFO, AfxSig_vs, void(MINMAXINFO*), OnGetMinMaxInfo)
#define ON_WM_HELPINFO() AFX_WM(WM_HELP, AfxSig_bs, BOOL(HELPINFO*), OnHelpInfo)
#define ON_WM_GETDLGCODE() AFX_WM(WM_GETDLGCODE, AfxSig_wv, UINT(), OnGetDlgCode)

class CLASSLIB_API CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override;

    // Routes a command (WM_COMMAND code and id) through the message map; TRUE when handled.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    // The first entry of the map chain (this class, then its bases) that handles
    // message/code/id with one of the given shapes (window or thread entries).
    static const AFX_MSGMAP_ENTRY* PASCAL FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode,
                                                           UINT nID, BOOL bThread);
    // Calls the entry's handler with the message unpacked to its shape. FALSE
    // when the handler declined (the _EX forms and null reflected brushes).
    BOOL DispatchEntry(const AFX_MSGMAP_ENTRY* pEntry, UINT nMsg, WPARAM wParam, LPARAM lParam,
                       LRESULT* pResult);

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
