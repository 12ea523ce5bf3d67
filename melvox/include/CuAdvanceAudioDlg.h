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
#include <memory>

struct VIDDATA;
class CuClipEnvelope;

/// @file
/// The audio clip dialog. Everything here runs on the host's user-interface
/// thread: the entry points, the dialog, its timer and its controls'
/// notifications. Positions and marks are integers in hundredths of a second
/// ("units"); the media library counts in sample frames ("ticks").

/// The host's clip record, read and written in place while the dialog runs;
/// owned by the host, which may make it longer (the dialog touches only
/// these fields).
#pragma pack(push, 4)
struct _AUDIO_DATA_ {
    /// Path of the clip file, ANSI; read within its 260 bytes even without a
    /// NUL (a path that fills all 260 is not opened).
    char szFileName[260];
    /// Not used by the dialog.
    DWORD dwReserved;
    /// In mark, seconds from the start of the file. Out-of-range, NaN or
    /// infinite values are read as 0.
    double dStartTime;
    /// Out mark, seconds; 0 (or beyond the clip) means the clip's end. The
    /// dialog always writes an explicit end.
    double dEndTime;
    /// Fade-in: read as off (0) or on (anything else); written as the
    /// configured length in ms ("FadeInTime" of "BGM_INFO") or 0.
    DWORD dwFadeIn;
    /// Fade-out, as dwFadeIn ("FadeOutTime").
    DWORD dwFadeOut;
};
#pragma pack(pop)
static_assert(offsetof(_AUDIO_DATA_, dStartTime) == 264, "in mark at 264");
static_assert(offsetof(_AUDIO_DATA_, dEndTime) == 272, "out mark at 272");
static_assert(offsetof(_AUDIO_DATA_, dwFadeIn) == 280, "fade-in at 280");
static_assert(offsetof(_AUDIO_DATA_, dwFadeOut) == 284, "fade-out at 284");

/// The several-clip form's array, owned by the host; never changed by the dialog.
typedef CArray<_AUDIO_DATA_*, _AUDIO_DATA_*> CAudioDataArray;
/// Host callback: fills the empty array (owned by the dialog, discarded after
/// the call) with one display name per clip, in the array's order. Called on
/// the host's thread at set-up and when the clip list drops down.
typedef void(WINAPI* PFN_GETCLIPNAMES)(CArray<CString, CString>& names);

/// Which fade switches the next dialog shows: 1 Fade Out only (in Fade In's
/// place), 2 Fade In only, 3 neither (and no fade label), anything else
/// both. Written by the entry points before the dialog is created.
extern "C" MELVOX_API unsigned long g_nFadeMode;

/// The audio clip dialog on template 29000 of MelvoxRC.dll: preview, trim
/// and fade one clip. Built on the entry point's stack and destroyed before
/// it returns; every member is the dialog's own except the clip records and
/// the array, which stay the host's. BOOL results are 1 or 0.
class MELVOX_API CuAdvanceAudioDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    /// The single form: one clip record (the host's, may be null: nothing to load).
    explicit CuAdvanceAudioDlg(_AUDIO_DATA_* pClip);
    /// The several-clip form: element nIndex of the host's array, the names
    /// from pfnGetNames (may be null: the list holds that element's path).
    CuAdvanceAudioDlg(int nIndex, CAudioDataArray* pClipArray, PFN_GETCLIPNAMES pfnGetNames);
    /// Destroys a window still open and frees the media information.
    ~CuAdvanceAudioDlg() override;

    /// Stops playback in any state, frees the media information and the
    /// controls' images, then destroys the window.
    BOOL DestroyWindow() override;
    /// Command 34438 (the host's) with code 0x1313 or 0x1314 pauses at the in
    /// mark, any other code does nothing (TRUE either way); other commands go
    /// to the framework.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    /// Binds the template's controls to the members.
    void DoDataExchange(CDataExchange* pDX) override;
    /// Enter confirms, Space plays or pauses, the accelerators (I, O, Home,
    /// Page Up, Page Down) and the tooltips' mouse relay.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    /// Set-up; FALSE when a control could not be made (the dialog stays open
    /// with what was set up and can be closed).
    BOOL OnInitDialog() override;

    /// Sets up every control; FALSE at the first that fails.
    BOOL fnInitControls();
    /// Reads m_strPath's media information into m_pInfo (allocated here,
    /// freed and null on failure) and derives m_dLength; FALSE when the file
    /// cannot be read or holds no sound.
    BOOL fnOpenClipInfo();
    /// Stops playback and frees the media information; always TRUE.
    BOOL fnCloseClipInfo();
    /// Length figures and marks from the current clip record.
    void fnLoadMarks();
    /// Writes the marks (seconds) and fade switches into pClip; FALSE for a
    /// null record or while no media information is loaded (nothing written).
    BOOL fnSaveToClip(_AUDIO_DATA_* pClip);
    /// Fade lengths from "BGM_INFO" of the application ini (default 1000);
    /// FALSE, lengths unchanged, when its path cannot be made.
    BOOL fnReadFadeTimes();
    /// Refreshes the selection and clip length text (or says the clip is unavailable).
    void fnShowSelLength();
    /// Shows nValue (units) in the time code, when there is one.
    void fnShowTime(int nValue);
    /// Gives both marks (units) to the slider.
    void fnApplyMarks(int nIn, int nOut);
    /// Registers the tooltip string nID (of the resource module) for pWnd.
    void fnAddToolTip(CWnd* pWnd, UINT nID);
    /// Makes the dropped clip list as wide as its longest entry.
    void fnFitListWidth();
    /// Fills the clip list through m_pfnGetNames, one entry per array element.
    void fnFillClipList();
    /// Shows, hides and moves the fade switches for a fade mode (see g_nFadeMode).
    void fnLayoutFadeButtons(unsigned long nMode);
    /// Play/Pause's look: TRUE the play image and tooltip 6009, FALSE the
    /// pause image and tooltip 6014.
    void fnSetPlayButton(BOOL bPlayLook);
    /// Starts playback from the thumb (the in mark when the selection plays
    /// and the thumb is outside it); with the thumb at the clip's end only
    /// moves it to the in mark. FALSE, stopped, when the player refused.
    BOOL fnPlayStart();
    /// Pauses (also when nothing plays: the state is paused afterwards); TRUE.
    BOOL fnPlayPause();
    /// Plays on from the thumb; FALSE, paused (stopped without a player),
    /// when the player refused.
    BOOL fnPlayResume();
    /// Stops and ends the player (m_hPlay 0); TRUE.
    BOOL fnPlayStop();
    /// m_nPos and the time code from where the slider's thumb is.
    void fnRefreshPos();

    CAudioDataArray* m_pClipArray; ///< The host's array (several-clip form), else null.
    _AUDIO_DATA_* m_pClip;         ///< The current clip's record (the host's), null without one.
    VIDDATA* m_pInfo;              ///< The current clip's media information, owned; null when unreadable.
    PFN_GETCLIPNAMES m_pfnGetNames; ///< The host's names callback, or null.
    CComboBox m_cmbClips;          ///< Clip list 29024; disabled exactly while playing.
    CStatic m_stcRule;             ///< The line above OK and Cancel (29019).
    CuButtonEx m_btnFadeIn;        ///< Fade In switch 29008.
    CuButtonEx m_btnFadeOut;       ///< Fade Out switch 29009.
    CuButtonEx m_btnBackToIn;      ///< Back to In 29020 (Home).
    CuButtonEx m_btnPrevMark;      ///< Previous Mark 29021 (Page Up).
    CuButtonEx m_btnNextMark;      ///< Next Mark 29022 (Page Down).
    CuButtonEx m_btnMarkIn;        ///< Mark In 29006 (I).
    CuButtonEx m_btnMarkOut;       ///< Mark Out 29007 (O).
    CuButtonEx m_btnPlay;          ///< Play/Pause 29005 (Space; Shift: the whole clip).
    CuButtonEx m_btnOK;            ///< OK 29016.
    CuButtonEx m_btnCancel;        ///< Cancel 29017.
    CEdit m_edtPath;               ///< The clip's path (29001), kept hidden.
    CuvPreviewSlider m_slider;     ///< Position slider 29013, range the clip's length in units.
    CTimeCodeCtrl m_timeCode;      ///< Time code 29023 (none when the template lacks it).
    CStatic m_stcSelLength;        ///< Selection and clip length text 29003.
    CStatic m_stcSliderFrame;      ///< 29011: gives the slider its rectangle.
    CStatic m_stcListLabel;        ///< Label 29012.
    CStatic m_stcPositionLabel;    ///< Label 29002.
    CStatic m_stcFadeLabel;        ///< Label 29010 beside the fade switches.
    CToolTipCtrl m_toolTip;        ///< Tooltips of the buttons and the list.
    int m_nPos;                    ///< Current position, units.
    int m_nMarkIn;                 ///< In mark, units.
    int m_nMarkOut;                ///< Out mark, units (may lie up to a second past the end).
    DWORD m_hPlay;                 ///< The media library's player handle; 0 when no player exists.
    CString m_strPath;             ///< Path of the current clip.
    CString m_strSelFormat;        ///< Format of the length text (string 6007).
    CString m_strTitle;            ///< Caption; empty: the default (string 6008).
    int m_nPlayState;              ///< 0 stopped, 1 playing, 2 paused.
    int m_nLengthMin;              ///< Whole minutes of the clip's length.
    double m_dLengthSec;           ///< Remaining seconds of the clip's length.
    double m_dLength;              ///< Clip length, units (0 when unreadable).
    int m_nEnd;                    ///< m_dLength rounded: the slider's range.
    HACCEL m_hAccel;               ///< Accelerator table 2000 of the resource module.
    int m_nDragCode;               ///< 13 while the thumb is held, else 14.
    double m_dScale;               ///< Units per second, 100.
    BOOL m_bPausedByDrag;          ///< Playback was paused by grabbing the thumb.
    BOOL m_bSelOnly;               ///< The last Play played the selection only (Shift not held).
    int m_nPlayIn;                 ///< In mark at the last Play, units.
    int m_nPlayOut;                ///< Out mark at the last Play, units.
    int m_nFadeInTime;             ///< Fade-in length, ms, from the ini (1000).
    int m_nFadeOutTime;            ///< Fade-out length, ms, from the ini (1000).
    BOOL m_bSpacePending;          ///< Space seen: Play/Pause follows.
    int m_nClipIndex;              ///< List position and array index of the current clip.
    /// The clip's waveform behind the slider's band, computed beside the dialog.
    std::unique_ptr<CuClipEnvelope> m_pEnvelope;

protected:
    /// @name Message handlers
    /// @{

    /// A handler of the dialog's window: the mark, transport, fade, OK and
    /// Cancel buttons, the slider's notifications (message 0x8002), the
    /// playback timer (id 1, 67 ms), the time code's change, the clip list's
    /// drop-down and choice, and the waveform worker's note (WM_APP + 0x118).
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
    afx_msg LRESULT OnEnvelopeNote(WPARAM wParam, LPARAM lParam);
    /// @}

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
    // Asks for the current clip's waveform (the slider shows none until it comes).
    void fnRequestEnvelope();
    // Hands what is ready of waveform request nId to the slider.
    void fnShowEnvelope(DWORD nId);
    // Previous Mark and Next Mark: pause, jump, play on when it played.
    void fnJumpToMark(BOOL bNext);
    // A refused start or resume: nState, the play look, FALSE.
    BOOL fnPlayRefused(int nState);
    // The selection playing and the thumb outside it: the thumb to the in mark.
    void fnIntoSelection();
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
/// Shows the dialog on one clip record (the host's, updated in place; the
/// caption may be null: the default). Returns IDOK, IDCANCEL, -1 when the
/// dialog could not be created, 0 for a null record. pParent is not used.
MELVOX_API int __cdecl ulShowAdvanceAudioDB(_AUDIO_DATA_* pClip, const char* pszTitle, CWnd* pParent,
                                            unsigned long nFadeMode);
/// Shows the dialog on element nIndex of several clips, named by pfnGetNames
/// (may be null). Results as ulShowAdvanceAudioDB; 0 for a null array or an
/// index that names no element.
MELVOX_API int __cdecl ulShowAdvanceAudioDBEx(int nIndex, CAudioDataArray* pClipArray, const char* pszTitle,
                                              CWnd* pParent, unsigned long nFadeMode,
                                              PFN_GETCLIPNAMES pfnGetNames);
#ifdef __cplusplus
}
#endif
