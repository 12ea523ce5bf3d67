// The objects this library has handed out. A pointer coming back from a
// caller is used only when it is still registered, so a stale, doubled or
// made-up handle gets an error instead of a crash.
#pragma once
#include <memory>
#include <mutex>
#include <map>

namespace cormedia {
// Being replaced by the id registry of LiveRegistry.h.

template <typename T> class AddressRegistry {
public:
    T* add(std::unique_ptr<T> p) {
        std::lock_guard<std::mutex> lock(m_mutex);
        T* raw = p.get();
        m_live[raw] = std::move(p);
        return raw;
    }
    // Keeps the object alive for the caller while it uses it.
    std::shared_ptr<T> find(const void* p) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_live.find(static_cast<const T*>(p));
        return it == m_live.end() ? nullptr : it->second;
    }
    bool remove(const void* p) {
        std::shared_ptr<T> doomed; // destroyed outside the lock
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_live.find(static_cast<const T*>(p));
        if (it == m_live.end()) return false;
        doomed = std::move(it->second);
        m_live.erase(it);
        return true;
    }

private:
    std::mutex m_mutex;
    std::map<const T*, std::shared_ptr<T>> m_live;
};

} // namespace cormedia
