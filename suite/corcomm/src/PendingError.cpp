/*
 * Keeps one error record behind a critical section, so that one thread can leave an error and
 * another can collect it. record builds its copy first and stores it only while nothing is
 * pending; peek copies without clearing, while take and reset empty the slot. The m_pending flag,
 * not the contents of m_info, says whether an error is there.
 */
#include "PendingError.h"
#include "TextBuffer.h"
#include <cstring>

class PendingError::Lock {
public:
    explicit Lock(CRITICAL_SECTION& section) : m_section(section) { EnterCriticalSection(&m_section); }
    ~Lock() { LeaveCriticalSection(&m_section); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CRITICAL_SECTION& m_section;
};

PendingError::PendingError() {
    InitializeCriticalSection(&m_section);
}

PendingError::~PendingError() {
    DeleteCriticalSection(&m_section);
}

PendingError& PendingError::instance() {
    static PendingError pending;
    return pending;
}

bool PendingError::record(const char* text, int code, int severity, int moduleId, int funcIndex,
                          int placeIndex) {
    // Copy the caller's text before taking the lock: it may be long.
    CORERRINFO info{};
    if (text) {
        size_t max = sizeof info.szText - 1;
        // The scan stops one byte past the capacity, which is enough for cutLength to see that a
        // cut is needed.
        size_t n = TextBuffer::cutLength(text, strnlen(text, max + 1), max);
        memcpy(info.szText, text, n);
        info.szText[n] = '\0';
    }
    info.nCode = code;
    info.nSeverity = severity;
    info.nModuleId = moduleId;
    info.nFuncIndex = funcIndex;
    info.nPlaceIndex = placeIndex;

    Lock lock(m_section);
    // Test and store share one lock, so of two threads failing together just one gets true.
    if (m_pending) return false;
    m_info = info;
    m_pending = true;
    return true;
}

void PendingError::reset() {
    Lock lock(m_section);
    m_pending = false;
    m_info = CORERRINFO{};
}

bool PendingError::peek(CORERRINFO* info) const {
    Lock lock(m_section);
    if (m_pending && info) *info = m_info;
    return m_pending;
}

bool PendingError::take(CORERRINFO* info) {
    Lock lock(m_section);
    bool was = m_pending;
    if (was && info) *info = m_info;
    m_pending = false;
    m_info = CORERRINFO{};
    return was;
}
