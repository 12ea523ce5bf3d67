/// @file
/// The module's skinned push button. It takes over a button of a dialog
/// template and paints it from a PNG strip of four state cells stacked
/// vertically (normal, pressed or checked, disabled, hover), optionally over
/// a system button frame, with text in the shared font and a one-pixel
/// shadow. Text buttons without an image get the default skin in nine parts.
#pragma once

/// @addtogroup controls
/// @{
#include "CButton.h"
#include "CuLiveObject.h"
#include "MelvoxExport.h"

class IuImage;

/// The module's skinned push button (or check box); see the file's
/// description. Bind it to a dialog's button (SubclassDlgItem), then call
/// fnInitButton() and fnSetImage(). It notifies its parent as the system's
/// button does (BN_CLICKED). User-interface thread only.
class MELVOX_API CuButtonEx : public CButton {
    DECLARE_DYNAMIC(CuButtonEx)
    DECLARE_MESSAGE_MAP()
public:
    /// Cells of the state strip.
    enum { STATE_NORMAL = 0, STATE_PRESSED = 1, STATE_DISABLED = 2, STATE_HOVER = 3 };

    /// Not bound yet.
    CuButtonEx();
    /// Destroys the window if it still exists, then the images.
    ~CuButtonEx() override;

    /// Enter on a focused button with text clicks it.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    /// Sets the button up once after it is bound: colours from the resource
    /// module, the image object, owner drawing.
    /// @param bCheckBox non-zero: the button becomes an auto check box
    /// @return TRUE, at once when done before; FALSE without the resource
    ///         module's colours or an image object
    virtual BOOL fnInitButton(BOOL bCheckBox);
    /// Paints the button's current state into a DC of its client size.
    /// @return TRUE when painted
    virtual BOOL fnDrawButton(HDC hDC);

    /// The strip: (x, y) of its first cell and one cell's size in the file;
    /// the path is relative to the module image folder unless absolute (a
    /// drive letter or `\\`). A null mask keeps the previous one.
    /// @param lpszImage the strip's file (260 characters at most)
    /// @param lpszMask  its mask file; null keeps the previous one
    /// @param x         the first cell's left edge in the file
    /// @param y         its top edge
    /// @param cx        one cell's width
    /// @param cy        one cell's height (the strip is four cells high)
    /// @param bFrame    non-zero: a system button frame under the image
    /// @param bStretch  non-zero: the cell is stretched to the button
    /// @return TRUE when the strip loaded
    BOOL fnSetImage(LPCSTR lpszImage, LPCSTR lpszMask, int x, int y, int cx, int cy, BOOL bFrame,
                    BOOL bStretch);
    /// The strip again at another x of the same file (below the module image folder).
    BOOL fnSetImageX(int x);
    /// Loads the default nine-part skin, unless a strip was set.
    /// @return TRUE when a skin is there
    BOOL fnLoadDefaultImage();
    /// Releases the image; fnInitButton() then sets the button up again.
    /// @return TRUE
    BOOL fnReleaseButton();
    /// Repaints at once; nothing before the window exists.
    void fnRedraw();

    /// The cell the button shows now.
    int fnGetStateIndex() const;
    /// The id this object stands under in the control kit's registry.
    cormedia::LiveId fnLiveId() const { return m_live.fnId(); }

protected:
    /// The system button's procedure; stops touching the object when a
    /// notification's handler destroyed it meanwhile.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    /// @name Message handlers
    /// @{

    /// A handler of the button's window: painting, enabling, the mouse (press,
    /// release, double click, hover and leave through TrackMouseEvent, the
    /// hover timer), the parent's colour request and its destruction.
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM, LPARAM);
    afx_msg LRESULT OnMouseHover(WPARAM, LPARAM);
    /// @}

private:
    BOOL fnCreateImage();
    BOOL fnIsChecked() const;

    BOOL m_bInitialised;
    BOOL m_bHover;
    BOOL m_bPressed;
    IuImage* m_pImage;
    BOOL m_bFrame;
    BOOL m_bStretch;
    char m_szImage[260];
    char m_szMask[260];
    int m_nCellX, m_nCellY, m_nCellWidth, m_nCellHeight;
    COLORREF m_layoutColors[5];
    COLORREF m_crDisabledText, m_crDisabledShadow;
    TRACKMOUSEEVENT m_track;
    int m_nHoverDx, m_nHoverDy;
    int m_nDisabledDx, m_nDisabledDy;
    /// The button's code stops after a call out (the button procedure's
    /// notifications, the parent's painting) when the parent destroyed it there.
    CuLiveObject m_live{cormedia::kLiveButton};
};

/// @}
