// The process's one pending error, recorded from any thread and shown later
// on the host's thread.
#pragma once
#include "corcomm.h"

class PendingError {
public:
    PendingError();
    ~PendingError();
    PendingError(const PendingError&) = delete;
    PendingError& operator=(const PendingError&) = delete;

    // Keeps the first error until it is shown or reset: later failures are
    // usually consequences of it (a device that did not open, then "the
    // monitor did not start"), and the cause is what the user can act on.
    bool record(const char* text, int code, int severity, int moduleId, int funcIndex, int placeIndex);
    void reset();
    bool peek(CORERRINFO* info) const;
    // Hands the error over and clears it in one step, so that an error
    // recorded while the first one is on screen is not lost.
    bool take(CORERRINFO* info);

    static PendingError& instance();

private:
    class Lock;
    mutable CRITICAL_SECTION m_section;
    bool m_pending = false;
    CORERRINFO m_info{};
};
