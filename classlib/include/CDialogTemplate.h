// A copy of a dialog template in global memory, with the helpers that find
// their way through classic (DLGTEMPLATE) and extended (DLGTEMPLATEEX) layouts.
#pragma once
#include "CString.h"

class CLASSLIB_API CDialogTemplate {
public:
    // A copy of the template (its size worked out from its contents), or empty.
    explicit CDialogTemplate(const DLGTEMPLATE* pTemplate = nullptr);
    // Takes ownership of a global-memory template.
    explicit CDialogTemplate(HGLOBAL hGlobal);
    ~CDialogTemplate();
    CDialogTemplate(const CDialogTemplate&) = delete;
    CDialogTemplate& operator=(const CDialogTemplate&) = delete;

    // The resource RT_DIALOG through the resource chain; FALSE when missing.
    BOOL Load(LPCSTR lpDialogTemplateID);
    // Copies cb bytes into a new global block, replacing any previous copy.
    BOOL SetTemplate(const DLGTEMPLATE* pTemplate, UINT cb);
    // Hands the block over; the object is empty afterwards.
    HGLOBAL Detach();

    BOOL HasFont() const;
    BOOL GetFont(CString& strFaceName, WORD& nFontSize) const;
    // Replaces the font (adding DS_SETFONT when the template had none).
    BOOL SetFont(LPCSTR lpFaceName, WORD nFontSize);
    void GetSizeInDialogUnits(SIZE* pSize) const;

    static BOOL PASCAL IsDialogEx(const DLGTEMPLATE* pTemplate) {
        return reinterpret_cast<const WORD*>(pTemplate)[1] == 0xFFFF;
    }
    static BOOL PASCAL HasFont(const DLGTEMPLATE* pTemplate);
    // Bytes of the font attributes before the face name: the point size, and
    // for an extended template also weight, italic and character set.
    static int PASCAL FontAttrSize(BOOL bDialogEx) {
        return static_cast<int>(sizeof(WORD)) * (bDialogEx ? 3 : 1);
    }
    // The point-size field after the menu, class and title.
    static BYTE* PASCAL GetFontSizeField(const DLGTEMPLATE* pTemplate);
    // Header, font and every item, up to the end of the last one.
    static UINT PASCAL GetTemplateSize(const DLGTEMPLATE* pTemplate);
    static BOOL PASCAL GetFont(const DLGTEMPLATE* pTemplate, CString& strFaceName, WORD& nFontSize);

    HGLOBAL m_hTemplate;
    DWORD m_dwTemplateSize;
    BOOL m_bSystemFont;
};
