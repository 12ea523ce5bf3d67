// Headless runs of the partner entry points: picks in ZYN Craftory's library
// window as a user would (the first music-info file ".CYM" for audio, else
// the first file; two with multi) and presses OK; message boxes that come up
// are read out and answered, all from inside the modal loops that show them.
#pragma once
#include <windows.h>
#include <string>

class CPartnerPicker {
public:
    // Inactive when enabled is false. With a picture path, the library window
    // is saved there (PNG) before OK is pressed.
    CPartnerPicker(bool enabled, bool audio, bool multi, std::string picture = "");
    ~CPartnerPicker();
    CPartnerPicker(const CPartnerPicker&) = delete;
    CPartnerPicker& operator=(const CPartnerPicker&) = delete;

    int fnBoxesAnswered() const { return m_boxes; }

private:
    static void CALLBACK fnOnTimer(HWND, UINT, UINT_PTR, DWORD);
    void fnTick();
    void fnPick(HWND library);

    bool m_audio, m_multi;
    std::string m_picture;
    HWND m_picked = nullptr;
    UINT_PTR m_timer = 0;
    DWORD m_deadline = 0;
    int m_boxes = 0;
    static CPartnerPicker* s_active;
};
