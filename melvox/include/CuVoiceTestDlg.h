// The voice test dialog: a live level meter of the microphone in the format
// the recording will use, and the microphone volume of the system mixer.
#pragma once
#include "afxwin.h"
#include <mmsystem.h>
#include "CuAudSlider.h"
#include "CuMicMixer.h"
#include "MelvoxExport.h"

// The volume slider's notification message to the dialog.
#define MVX_WM_MICVOLSLIDER (WM_USER + 201)

class MELVOX_API CuVoiceTestDlg : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CuVoiceTestDlg(CWnd* pParent = nullptr);
    ~CuVoiceTestDlg() override;

    // The monitor's format and where the meter bitmaps come from (non-zero:
    // "one_channel.png"/"two_channel.png" in "Bitmap\DAZ\" beside the host's
    // executable; 0: the resource module). Call before DoModal.
    void fnInit(tWAVEFORMATEX wfx, int bImagesFromFiles);
    // Template 1000 of the resource module; -1 when it is missing.
    INT_PTR DoModal() override;
    // Draws that bitmap of the drawing tool over the whole client area.
    void fnPaint9CellBk(const CString& strType, const CString& strName, CDC* pDC);
    // The levels of up to 256 frames at pData (cbData bytes) in the monitor's
    // format; every sample examined is replaced by its magnitude. Redraws the
    // meter at once when a level changed.
    void fnCalcVolume(BYTE* pData, DWORD cbData);

    CButton m_btnOK;
    CButton m_btnCancel;
    CStatic m_stcImage[4];
    CuAudSlider m_slider;
    CuMicMixer m_mixer;
    RECT m_rcMeter;
    int m_nLevelRight;
    int m_nLevelLeft;
    tWAVEFORMATEX m_wfx;
    WAVEHDR m_waveHdr;
    HWAVEIN m_hWaveIn;
    BYTE m_monitorBuf[1024];
    int m_bClosing;
    int m_bOKPressed;
    int m_bImagesFromFiles;

protected:
    // With another mixer than the system's (a different sound card).
    CuVoiceTestDlg(CWnd* pParent, const MIXERAPI& mixerApi);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    int RecMonInit();
    // The meter's unlit picture, then its lit cells; both in client coordinates.
    BOOL DoPaint(CDC* pDC);
    void DoPaintSpectrum(CDC* pDC);
    int fnLoadImageFile(HBITMAP* phBitmap1, HBITMAP* phBitmap2, LPCSTR lpszFile1, LPCSTR lpszFile2);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnWaveOpen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWaveData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWaveClose(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMixerCtrlChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMicVolSlider(WPARAM wParam, LPARAM lParam);

private:
    HBITMAP fnLoadMeterBitmap();
    void fnBeginClosing();
    void fnCloseMonitor();
    void fnSetupVolume();

    HBITMAP m_hPictures[2]; // given to statics 29025 and 29026; freed with the dialog
    bool m_bCloseIssued;    // waveInClose was called
};

#ifdef __cplusplus
extern "C" {
#endif
// Runs the voice test dialog without a parent: IDOK, IDCANCEL, or -1 when it
// could not be created.
MELVOX_API int __cdecl ulShowVoiceTestDlg(tWAVEFORMATEX wfx, int bImagesFromFiles);
#ifdef __cplusplus
}
#endif
