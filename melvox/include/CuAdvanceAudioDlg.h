// The audio clip dialog: preview a background-music clip, set its in and out
// marks and switch its fades, written back into the host's clip records.
#pragma once
#include "afxwin.h"
#include "CArray.h"
#include "CComboBox.h"
#include "CEdit.h"
#include "CStatic.h"
#include "CToolTipCtrl.h"
#include "CTimeCodeCtrl.h"
#include "CuButtonEx.h"
#include "CuvPreviewSlider.h"
#include "MelvoxExport.h"
#include <cstddef>

struct VIDDATA;

// The host's clip record; the host may make it longer.
#pragma pack(push, 4)
struct _AUDIO_DATA_ {
    char szFileName[260]; // need not hold a NUL within its 260 bytes
    DWORD dwReserved;
    double dStartTime;    // in mark, seconds
    double dEndTime;      // out mark, seconds; 0: the clip's end
    DWORD dwFadeIn;       // fade-in length; 0: none
    DWORD dwFadeOut;      // fade-out length; 0: none
};
#pragma pack(pop)
static_assert(offsetof(_AUDIO_DATA_, dStartTime) == 264, "in mark at 264");
static_assert(offsetof(_AUDIO_DATA_, dEndTime) == 272, "out mark at 272");
static_assert(offsetof(_AUDIO_DATA_, dwFadeIn) == 280, "fade-in at 280");
static_assert(offsetof(_AUDIO_DATA_, dwFadeOut) == 284, "fade-out at 284");

typedef CArray<_AUDIO_DATA_*, _AUDIO_DATA_*> CAudioDataArray;
// Fills the empty array with one display name per clip, in the array's order.
typedef void(WINAPI* PFN_GETCLIPNAMES)(CArray<CString, CString>& names);

// Which fade switches the next dialog shows: 1 Fade Out only (in Fade In's
// place), 2 Fade In only, 3 neither, anything else both.
extern "C" MELVOX_API unsigned long g_nFadeMode;

class MELVOX_API CuAdvanceAudioDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    // One clip, or element nIndex of an array with its names callback.
    explicit CuAdvanceAudioDlg(_AUDIO_DATA_* pClip);
    CuAdvanceAudioDlg(int nIndex, CAudioDataArray* pClipArray, PFN_GETCLIPNAMES pfnGetNames);
    ~CuAdvanceAudioDlg() override;

    BOOL DestroyWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    BOOL fnInitControls();
    BOOL fnOpenClipInfo();
    BOOL fnCloseClipInfo();
    void fnLoadMarks();
    BOOL fnSaveToClip(_AUDIO_DATA_* pClip);
    BOOL fnReadFadeTimes();
    void fnShowSelLength();
    void fnShowTime(int nValue);
    void fnApplyMarks(int nIn, int nOut);
    void fnAddToolTip(CWnd* pWnd, UINT nID);
    void fnFitListWidth();
    void fnFillClipList();
    void fnLayoutFadeButtons(unsigned long nMode);
    void fnSetPlayButton(BOOL bPlayLook);
    BOOL fnPlayStart();
    BOOL fnPlayPause();
    BOOL fnPlayResume();
    BOOL fnPlayStop();
    void fnRefreshPos();

    CAudioDataArray* m_pClipArray;
    _AUDIO_DATA_* m_pClip;
    VIDDATA* m_pInfo;
    PFN_GETCLIPNAMES m_pfnGetNames;
    CComboBox m_cmbClips;
    CStatic m_stcRule;
    CuButtonEx m_btnFadeIn;
    CuButtonEx m_btnFadeOut;
    CuButtonEx m_btnBackToIn;
    CuButtonEx m_btnPrevMark;
    CuButtonEx m_btnNextMark;
    CuButtonEx m_btnMarkIn;
    CuButtonEx m_btnMarkOut;
    CuButtonEx m_btnPlay;
    CuButtonEx m_btnOK;
    CuButtonEx m_btnCancel;
    CEdit m_edtPath;
    CuvPreviewSlider m_slider;
    CTimeCodeCtrl m_timeCode;
    CStatic m_stcSelLength;
    CStatic m_stcSliderFrame;
    CStatic m_stcListLabel;
    CStatic m_stcPositionLabel;
    CStatic m_stcFadeLabel;
    CToolTipCtrl m_toolTip;
    int m_nPos;
    int m_nMarkIn;
    int m_nMarkOut;
    DWORD m_hPlay;
    CString m_strPath;
    CString m_strSelFormat;
    CString m_strTitle;
    int m_nPlayState;
    int m_nLengthMin;
    double m_dLengthSec;
    double m_dLength;
    int m_nEnd;
    HACCEL m_hAccel;
    int m_nDragCode;
    double m_dScale;
    BOOL m_bPausedByDrag;
    BOOL m_bSelOnly;
    int m_nPlayIn;
    int m_nPlayOut;
    int m_nFadeInTime;
    int m_nFadeOutTime;
    BOOL m_bSpacePending;
    int m_nClipIndex;

protected:
    afx_msg void OnMarkIn();
    afx_msg void OnMarkOut();
    afx_msg void OnPlayPause();
    afx_msg void OnBackToIn();
    afx_msg void OnPrevMark();
    afx_msg void OnNextMark();
    afx_msg void OnClipOK();
    afx_msg void OnClipCancel();
    afx_msg void OnFade();
    afx_msg LRESULT OnSliderNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnTimeCodeChange();
    afx_msg void OnListDropDown();
    afx_msg void OnListSelChange();
    afx_msg void OnListSelEndCancel();

private:
    // Array element nIndex (the record in the single form); null when there is none.
    _AUDIO_DATA_* fnClipAt(int nIndex) const;
    // The list position that stands for array element nIndex (0 when none does).
    int fnPositionOf(int nIndex) const;
    // Transport, mark and fade buttons follow whether the clip could be read.
    void fnEnableEditing();
    // The position, on the slider and the time code; the focus back to the dialog.
    void fnMoveTo(int nPos);
    void fnMarksChanged(int nPos);
    // Previous Mark and Next Mark: pause, jump, play on when it played.
    void fnJumpToMark(BOOL bNext);
    // The fade requests and the range; FALSE when the player refused one.
    BOOL fnRequestPlay(BOOL bResume);
    // Timer 1 and the clip list while playing.
    void fnStartPolling();
    void fnStopPolling();
    void* fnPlayer() const;

    DWORD m_dwLastTick;   // the player's position at the last timer tick
    DWORD m_dwStillSince; // GetTickCount since it last moved
};

#ifdef __cplusplus
extern "C" {
#endif
// One clip: IDOK, IDCANCEL, -1 when the dialog could not be created, 0 for a
// null record. pParent is not used.
MELVOX_API int __cdecl ulShowAdvanceAudioDB(_AUDIO_DATA_* pClip, const char* pszTitle, CWnd* pParent,
                                            unsigned long nFadeMode);
// Element nIndex of several clips, named by pfnGetNames (may be null); 0 for
// a null array or an index that names no element.
MELVOX_API int __cdecl ulShowAdvanceAudioDBEx(int nIndex, CAudioDataArray* pClipArray, const char* pszTitle,
                                              CWnd* pParent, unsigned long nFadeMode,
                                              PFN_GETCLIPNAMES pfnGetNames);
#ifdef __cplusplus
}
#endif
