// The partner entry points' work, one small command object per step, made on
// the heap for one call and deleted before the entry point returns.
#pragma once
#include "afxwin.h"
#include <vector>

class CuPartnerCommand {
public:
    enum { ID_LIBRARY_SELECT = 201, ID_MUSIC_INFO = 202, ID_PARTNER_MODE = 210 };
    virtual ~CuPartnerCommand() = default;
    // Five 32-bit arguments whose meaning is the command's.
    virtual BOOL fnExecute(DWORD_PTR a1, DWORD_PTR a2, DWORD_PTR a3, DWORD_PTR a4, DWORD_PTR a5) = 0;
    // The command of that id; null for an unknown id or no memory.
    static CuPartnerCommand* fnCreate(int id);
};

// (ignored, int* out or null, 0, 0, 0): the partner-mode value.
class CuPartnerModeCommand : public CuPartnerCommand {
public:
    BOOL fnExecute(DWORD_PTR, DWORD_PTR out, DWORD_PTR, DWORD_PTR, DWORD_PTR) override;
};

// (CWnd* parent, std::vector<CString>* list, int code, char* bgmFile, DWORD* waitTime).
class CuLibrarySelectCommand : public CuPartnerCommand {
public:
    BOOL fnExecute(DWORD_PTR parent, DWORD_PTR list, DWORD_PTR code, DWORD_PTR bgmFile,
                   DWORD_PTR waitTime) override;
};

// (CWnd* parent, const CString* in, CString* out, 0, 0).
class CuMusicInfoCommand : public CuPartnerCommand {
public:
    BOOL fnExecute(DWORD_PTR parent, DWORD_PTR in, DWORD_PTR out, DWORD_PTR, DWORD_PTR) override;

private:
    CWnd* m_pParent = nullptr;
};
