/*
 * Hands out one record per path and passes those records to the clip dialogs. Both dialog calls go
 * through fnRecord, which creates a record on the first request and returns the same pointer
 * afterwards. With several files the names travel through the static s_names, since the names
 * callback gets no object pointer: fnShowSeveral must fill it before it opens the dialog.
 */
#include "ClipShelf.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

std::vector<std::string> CClipShelf::s_names;

namespace {
const char kCaption[] = "Background music";

std::string fnClock(double seconds) {
    char text[32];
    const int minutes = int(seconds / 60);
    // The field is five wide with the point, so 125.5 s gives 2 minutes and "2:05.50".
    std::snprintf(text, sizeof text, "%d:%05.2f", minutes, seconds - minutes * 60.0);
    return text;
}
} // namespace

_AUDIO_DATA_* CClipShelf::fnRecord(const std::string& path) {
    // Room is kept for the closing null: 259 characters fit, 260 do not.
    if (path.empty() || path.size() >= sizeof(_AUDIO_DATA_::szFileName)) return nullptr;
    // Spellings that differ only in case share a record, which keeps the path as first given.
    std::string key = path;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    std::unique_ptr<_AUDIO_DATA_>& slot = m_records[key];
    if (!slot) {
        slot.reset(new _AUDIO_DATA_());
        std::memcpy(slot->szFileName, path.c_str(), path.size() + 1);
    }
    return slot.get();
}

int CClipShelf::fnShowOne(const std::string& path, CWnd* parent) {
    _AUDIO_DATA_* record = fnRecord(path);
    return record ? ulShowAdvanceAudioDB(record, kCaption, parent, 0) : 0;
}

int CClipShelf::fnShowSeveral(const std::vector<std::string>& paths, CWnd* parent) {
    CAudioDataArray clips;
    s_names.clear();
    for (const std::string& p : paths) {
        _AUDIO_DATA_* record = fnRecord(p);
        // Skipped before either list grows, so record and name stay at the same index.
        if (!record) continue;
        clips.Add(record);
        s_names.push_back(p.substr(p.find_last_of("\\/") + 1));
    }
    if (clips.GetSize() == 0) return 0;
    return ulShowAdvanceAudioDBEx(0, &clips, kCaption, parent, 0, &CClipShelf::fnNames);
}

void WINAPI CClipShelf::fnNames(CArray<CString, CString>& names) {
    for (const std::string& n : s_names)
        names.Add(CString(n.c_str()));
}

std::string CClipShelf::fnDescribe(const _AUDIO_DATA_& r) {
    return "in " + fnClock(r.dStartTime) + ", out " + (r.dEndTime > 0 ? fnClock(r.dEndTime) : "the end") +
           ", fade in " + (r.dwFadeIn ? "on" : "off") + ", fade out " + (r.dwFadeOut ? "on" : "off");
}
