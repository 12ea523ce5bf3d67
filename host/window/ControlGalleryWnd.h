// The skinned controls live, to try by hand: an image button and a toggle,
// the trim slider, the preview slider and a time code that follows it.
// What each control reports to its parent is shown beneath them.
#pragma once
#include "afxwin.h"
#include "CTimeCodeCtrl.h"
#include "CuButtonEx.h"
#include "CuvPreviewSlider.h"
#include "CuvSlider.h"
#include <string>

class CControlGalleryWnd : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    enum { kTrimMessage = WM_APP + 10, kPreviewMessage = WM_APP + 2 };
    enum { kPlayId = 100, kFadeId, kPreviewButtonId, kTrimId, kPreviewId, kTimeCodeId, kEventsId };

    // Opens it over owner; false when a control could not be made.
    bool fnOpen(CWnd* owner);
    // The last thing a control reported, as shown.
    std::string fnLastEvent() const { return m_lastEvent; }

    CuButtonEx m_btnPreview, m_btnPlay, m_btnFade;
    CuvSlider m_trim;
    CuvPreviewSlider m_preview;
    CTimeCodeCtrl m_timeCode;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnTrimNotice(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPreviewNotice(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();

private:
    void fnShowEvent(const std::string& text);
    std::string m_lastEvent;
};
