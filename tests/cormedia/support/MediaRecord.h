// A VIDDATA filled by corMediaGetFileInfo and freed at the end of scope.
#pragma once
#include "cormedia.h"
#include <cstring>
#include <string>

namespace mediatest {

// Ties the record's cleanup to a scope; a test looks at result before it relies on v.
struct MediaRecord {
    VIDDATA v;
    int result;
    explicit MediaRecord(const std::string& path) {
        std::memset(&v, 0, sizeof v);
        // Set after the memset, which would clear it, and before the call that receives the
        // record.
        v.dwSize = sizeof v;
        // Cuts a path that is too long and still ends it with a null.
        lstrcpynA(v.szPath, path.c_str(), sizeof v.szPath);
        result = corMediaGetFileInfo(&v);
    }
    ~MediaRecord() { corMediaFreeFileInfo(&v); }
    // A copy would free the same record twice.
    MediaRecord(const MediaRecord&) = delete;
    MediaRecord& operator=(const MediaRecord&) = delete;
};

// A decoding session ended at the end of scope.
struct ReadSession {
    // Borrowed, not owned: the record must outlive the session, since the destructor uses it
    // again.
    VIDDATA* v;
    void* h = nullptr;
    int begun;
    explicit ReadSession(VIDDATA* info) : v(info) { begun = corMediaReadAudioBegin(info, &h); }
    ReadSession(VIDDATA* info, CORMEDIA_READREQ* req) : v(info) {
        begun = corMediaReadAudioBeginEx2(info, &h, req);
    }
    ~ReadSession() {
        // Without a handle from the begin call there is nothing to end.
        if (h) corMediaReadAudioEnd(v, h);
    }
    ReadSession(const ReadSession&) = delete;
    ReadSession& operator=(const ReadSession&) = delete;
    unsigned char* read(unsigned long first, unsigned long count) {
        unsigned char* p = nullptr;
        return corMediaReadAudio(v, first, count, &p, h) == 1 ? p : nullptr;
    }
};

} // namespace mediatest
