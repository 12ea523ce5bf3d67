// The host's clip records, one per file for the whole session, so that the
// clip dialog opened again on a file starts from the marks and fades the
// user set last time.
#pragma once
#include "CuAdvanceAudioDlg.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

class CClipShelf {
public:
    // The record of a file (new ones: the whole clip, no fades); null for a
    // path that does not fit the record's 260 bytes.
    _AUDIO_DATA_* fnRecord(const std::string& path);
    // The clip dialog on one file: ulShowAdvanceAudioDB's result.
    int fnShowOne(const std::string& path, CWnd* parent);
    // The clip dialog on several, opened on the first, the file names as the
    // list's names: ulShowAdvanceAudioDBEx's result.
    int fnShowSeveral(const std::vector<std::string>& paths, CWnd* parent);
    // "in 0:02.00, out 0:05.00 (or: the end), fade in on, fade out off".
    static std::string fnDescribe(const _AUDIO_DATA_& record);

private:
    static void WINAPI fnNames(CArray<CString, CString>& names);
    std::map<std::string, std::unique_ptr<_AUDIO_DATA_>> m_records; // by the path in upper case
    static std::vector<std::string> s_names;
};
