// The geometry of a dialog template in a resource module, imposed on a live
// dialog: its size and every control's rectangle, scaled.
#pragma once
#include "afxwin.h"
#include "CDialogTemplate.h"

struct DLGLAYOUTITEM {
    DWORD dwReserved;
    DWORD dwExStyle;
    DWORD dwStyle;
    short x, y, cx, cy;
    DWORD dwID;
};

class CuDialogLayout {
public:
    // Loads and reads template `nTemplateID` of `hModule`. A missing module or
    // template, or one that is cut short or contradicts itself, leaves the
    // object empty.
    CuDialogLayout(HINSTANCE hModule, UINT nTemplateID);
    virtual ~CuDialogLayout();
    CuDialogLayout(const CuDialogLayout&) = delete;
    CuDialogLayout& operator=(const CuDialogLayout&) = delete;

    // Sizes the dialog window (frame included, position kept) and moves each
    // control the template lists to its rectangle, scaled by fx and fy. 0
    // when the dialog, its window or the template is missing; else 1.
    int fnApplyLayout(CWnd* pDialog, float fx, float fy);

    bool fnIsEmpty() const { return m_template.m_hTemplate == nullptr; }
    int fnGetItemCount() const { return m_items.GetSize(); }
    const DLGLAYOUTITEM* fnGetItem(int i) const {
        return static_cast<const DLGLAYOUTITEM*>(m_items.GetAt(i));
    }

    CDialogTemplate m_template;
    int m_rcDialog[4]; // left, top, right, bottom in template units
    WORD m_nItems;
    CPtrArray m_items;

private:
    bool fnParse();
    void fnFreeItems();
};
