/// @file
/// The voice test dialog: a live level meter of the microphone in the format
/// the recording will use, and the microphone volume of the system mixer.
#pragma once

/// @addtogroup melvox
/// @{
#include "afxwin.h"
#include <mmsystem.h>
#include "CuAudSlider.h"
#include "CuMicMixer.h"
#include "MelvoxExport.h"

/// The volume slider's notification message to the dialog.
#define MVX_WM_MICVOLSLIDER (WM_USER + 201)

/// The voice test dialog: a live level meter of the microphone in the format
/// the recording will use, and the microphone volume of the system mixer.
///
/// Runs modally on the host's thread, from template 1000 of MelvoxRC.dll. It
/// opens its own wave-input monitor with the dialog as callback window, so
/// the level arrives through the dialog's message loop. A set-up failure
/// (no device, no mixer) records a pending error, which the dialog shows at
/// the end of its set-up. Ends with IDOK or IDCANCEL.
class MELVOX_API CuVoiceTestDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    /// A dialog for the system's mixer; set it up with fnInit() before DoModal().
    /// @param pParent the owner; null: none
    explicit CuVoiceTestDlg(CWnd* pParent = nullptr);
    /// Frees the meter pictures; the monitor and the mixer are closed when the dialog ends.
    ~CuVoiceTestDlg() override;

    /// Sets the monitor's format and where the meter bitmaps come from. Call
    /// before DoModal().
    /// @param wfx              the recording's format (PCM, 8 or 16 bits)
    /// @param bImagesFromFiles non-zero: "one_channel.png"/"two_channel.png"
    ///                         in "Bitmap\DAZ\" beside the host's executable
    ///                         (read as Windows bitmaps despite their names);
    ///                         0: the resource module's bitmaps
    void fnInit(tWAVEFORMATEX wfx, int bImagesFromFiles);
    /// Runs the dialog from template 1000 of the resource module.
    /// @return IDOK or IDCANCEL; -1 when the template is missing or the
    ///         dialog could not be created
    INT_PTR DoModal() override;
    /// Draws a bitmap of the suite's drawing tool over the whole client area.
    /// @param strType the bitmap's resource type ("MELVOX")
    /// @param strName its name
    /// @param pDC     where to draw
    void fnPaint9CellBk(const CString& strType, const CString& strName, CDC* pDC);
    /// Measures the levels of a monitor buffer and redraws the meter at once
    /// when a level changed.
    /// @param pData  up to 256 frames in the monitor's format; every sample
    ///               examined is replaced by its magnitude
    /// @param cbData the bytes at @p pData
    void fnCalcVolume(BYTE* pData, DWORD cbData);

    CButton m_btnOK;          ///< OK (IDOK)
    CButton m_btnCancel;      ///< Cancel (IDCANCEL)
    CStatic m_stcImage[4];    ///< the meter's pictures and frames
    CuAudSlider m_slider;     ///< the microphone volume
    CuMicMixer m_mixer;       ///< the system mixer's microphone control
    RECT m_rcMeter;           ///< the meter, in client coordinates
    int m_nLevelRight;        ///< the right channel's level, in lit cells
    int m_nLevelLeft;         ///< the left (or only) channel's level, in lit cells
    tWAVEFORMATEX m_wfx;      ///< the monitor's format
    WAVEHDR m_waveHdr;        ///< the monitor's one buffer
    HWAVEIN m_hWaveIn;        ///< the monitor; null while closed
    BYTE m_monitorBuf[1024];  ///< the monitor buffer's bytes
    int m_bClosing;           ///< the dialog is ending: buffers are not queued again
    int m_bOKPressed;         ///< the dialog ends with OK
    int m_bImagesFromFiles;   ///< as fnInit() set it

protected:
    /// A dialog with another mixer than the system's (a different sound card).
    /// @param pParent  the owner; null: none
    /// @param mixerApi the mixer functions; must outlive the dialog
    CuVoiceTestDlg(CWnd* pParent, const MIXERAPI& mixerApi);

    /// Binds OK, Cancel and the meter's pictures.
    void DoDataExchange(CDataExchange* pDX) override;
    /// Lays the dialog out, opens the monitor and the mixer and shows a
    /// pending set-up error. @return TRUE
    BOOL OnInitDialog() override;
    /// Ends with IDOK once the monitor has closed.
    void OnOK() override;
    /// Ends with IDCANCEL once the monitor has closed.
    void OnCancel() override;

    /// Opens the monitor in the dialog's format with the dialog as callback
    /// window and queues its buffer.
    /// @return 1 monitoring; 0 with a pending error (#CORSTR_WAVEIN_OPEN,
    ///         #CORSTR_WAVEIN_PREPARE, #CORSTR_WAVEIN_QUEUE)
    int RecMonInit();
    /// The meter's unlit picture, then its lit cells; both in client coordinates.
    /// @return TRUE when drawn
    BOOL DoPaint(CDC* pDC);
    /// The meter's lit cells for the current levels.
    void DoPaintSpectrum(CDC* pDC);
    /// Loads two bitmap files from "Bitmap\DAZ\" beside the host's executable
    /// through LoadImage: their content must be a Windows bitmap, whatever
    /// the extension of their names.
    /// @param phBitmap1 receives the first bitmap, the caller's to delete
    /// @param phBitmap2 receives the second
    /// @param lpszFile1 the first file's name
    /// @param lpszFile2 the second's
    /// @return 1 when both loaded, else 0 (nothing is handed out)
    int fnLoadImageFile(HBITMAP* phBitmap1, HBITMAP* phBitmap2, LPCSTR lpszFile1, LPCSTR lpszFile2);

    /// @name Message handlers
    /// @{

    /// A handler of the dialog's window: painting, the monitor's MM_WIM_OPEN,
    /// MM_WIM_DATA and MM_WIM_CLOSE, the mixer's MM_MIXM_CONTROL_CHANGE (the
    /// volume set elsewhere moves the slider) and the slider's
    /// #MVX_WM_MICVOLSLIDER (the slider sets the volume).
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnWaveOpen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWaveData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWaveClose(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMixerCtrlChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMicVolSlider(WPARAM wParam, LPARAM lParam);
    /// @}

private:
    HBITMAP fnLoadMeterBitmap();
    void fnBeginClosing();
    void fnCloseMonitor();
    void fnSetupVolume();

    HBITMAP m_hPictures[2]; ///< given to statics 29025 and 29026; freed with the dialog
    bool m_bCloseIssued;    ///< waveInClose was called
};

#ifdef __cplusplus
extern "C" {
#endif
/// Runs the voice test dialog without a parent.
/// @param wfx              the recording's format
/// @param bImagesFromFiles where the meter bitmaps come from (CuVoiceTestDlg::fnInit())
/// @return IDOK, IDCANCEL, or -1 when it could not be created
MELVOX_API int __cdecl ulShowVoiceTestDlg(tWAVEFORMATEX wfx, int bImagesFromFiles);
#ifdef __cplusplus
}
#endif

/// @}
