/*
 * Reads a dialog template from a module's resources and later forces its sizes, scaled, onto a
 * live dialog and its controls. The constructor does all the loading and parsing, and a failure
 * there leaves the object empty, which fnApplyLayout reports as 0. The items are heap objects
 * owned through m_items and freed by fnFreeItems.
 */
#include "CuDialogLayout.h"
#include "DialogTemplateLayout.h"
#include "afxhandles.h"

CuDialogLayout::CuDialogLayout(HINSTANCE hModule, UINT nTemplateID) : m_rcDialog{0, 0, 0, 0}, m_nItems(0) {
    if (!hModule) return;
    HRSRC found = ::FindResourceA(hModule, MAKEINTRESOURCEA(nTemplateID & 0xFFFF), RT_DIALOG);
    if (!found) return;
    HGLOBAL loaded = ::LoadResource(hModule, found);
    auto* data = loaded ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
    if (!data || !m_template.SetTemplate(data, ::SizeofResource(hModule, found))) return;
    if (!fnParse()) {
        fnFreeItems();
        m_rcDialog[0] = m_rcDialog[1] = m_rcDialog[2] = m_rcDialog[3] = 0;
        // fnIsEmpty looks at the template handle alone, so it has to go as well; the temporary
        // frees the detached block.
        afx::unique_hglobal(m_template.Detach());
    }
}

CuDialogLayout::~CuDialogLayout() {
    fnFreeItems();
}

void CuDialogLayout::fnFreeItems() {
    for (int i = 0; i < m_items.GetSize(); ++i)
        delete static_cast<DLGLAYOUTITEM*>(m_items.GetAt(i));
    m_items.RemoveAll();
    m_nItems = 0;
}

bool CuDialogLayout::fnParse() {
    fnFreeItems();
    afx::global_lock lock(m_template.m_hTemplate);
    const auto* base = static_cast<const BYTE*>(lock.get());
    DlgTemplateLayout layout;
    if (!base || !fnReadDlgTemplateLayout(base, m_template.m_dwTemplateSize, layout)) return false;
    m_rcDialog[0] = layout.left;
    m_rcDialog[1] = layout.top;
    m_rcDialog[2] = layout.right;
    m_rcDialog[3] = layout.bottom;
    m_items.SetSize(static_cast<int>(layout.items.size()));
    m_nItems = static_cast<WORD>(layout.items.size());
    for (size_t i = 0; i < layout.items.size(); ++i) {
        const DlgTemplateItem& from = layout.items[i];
        m_items.SetAt(static_cast<int>(i), new DLGLAYOUTITEM{0, from.exStyle, from.style, from.x, from.y,
                                                             from.cx, from.cy, from.id});
    }
    return true;
}

int CuDialogLayout::fnApplyLayout(CWnd* pDialog, float fx, float fy) {
    if (!pDialog || !pDialog->GetSafeHwnd() || fnIsEmpty()) return 0;
    if (fx == 0.0f || fy == 0.0f) return 1;
    // Cuts toward zero. The dialog's edges are scaled one by one and then subtracted: at 1.5,
    // edges 3 and 10 become 4 and 15, a width of 11, where scaling the width of 7 would give 10.
    auto scale = [](float f, int v) { return static_cast<int>(f * static_cast<float>(v)); };
    const HWND hwnd = pDialog->GetSafeHwnd();
    ::SetWindowPos(hwnd, nullptr, 0, 0, scale(fx, m_rcDialog[2]) - scale(fx, m_rcDialog[0]),
                   scale(fy, m_rcDialog[3]) - scale(fy, m_rcDialog[1]),
                   SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        const DLGLAYOUTITEM* item = fnGetItem(i);
        // A template control the dialog lacks, or has already destroyed, is passed over.
        HWND child = ::GetDlgItem(hwnd, static_cast<int>(item->dwID));
        if (child)
            ::MoveWindow(child, scale(fx, item->x), scale(fy, item->y), scale(fx, item->cx),
                         scale(fy, item->cy), FALSE);
    }
    return 1;
}
