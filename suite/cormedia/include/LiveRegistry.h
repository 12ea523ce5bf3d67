/// @file
/// What a DLL hands out to callers across its boundary: an opaque 32-bit id,
/// never an address. An id names a slot and the generation the slot had when
/// the object went in, so a stale, doubled, made-up or another registry's id
/// finds nothing instead of freed memory. One registry per kind of object per
/// DLL; header-only so every DLL of the suite and Melvox keeps its own.
///
/// Id layout: [kind:4][generation:12][slot:16]. A freed slot is reused only
/// once kMinFree others wait behind it, so a generation wraps after millions
/// of frees of one object kind, not after a few thousand.
#pragma once

/// @addtogroup cormedia
/// @{
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace cormedia {

/// An id as a registry hands it out: [kind:4][generation:12][slot:16]; 0 names nothing.
typedef std::uint32_t LiveId;

/// Kinds in use; a new registry takes the next free value (1..14).
enum LiveKind : unsigned {
    kLivePlayer = 1,
    kLiveAttachment = 2,
    kLiveRecorder = 3,
    kLiveSlider = 4,
    kLiveImage = 5,
    kLiveButton = 6,
    kLiveReadSession = 7,
    kLivePixelBuffer = 8,
};

/// The registry of one kind of object of one DLL: ids in, objects out, under
/// a lock, so any thread may call it. Objects are held by shared_ptr: a
/// found object stays alive for its finder even when removed meanwhile.
template <typename T> class LiveRegistry {
public:
    /// An empty registry whose ids carry @p kind (its low 4 bits; LiveKind).
    explicit LiveRegistry(unsigned kind) : m_kind(kind & 0xF) {}
    LiveRegistry(const LiveRegistry&) = delete;
    LiveRegistry& operator=(const LiveRegistry&) = delete;

    /// 0 when the registry is full (65,536 live objects) or p is null.
    LiveId add(std::shared_ptr<T> p) {
        if (!p) return 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        std::uint32_t slot;
        if (m_free.size() > kMinFree || (m_slots.size() >= kSlots && !m_free.empty())) {
            slot = m_free.front();
            m_free.pop_front();
        } else if (m_slots.size() < kSlots) {
            slot = static_cast<std::uint32_t>(m_slots.size());
            m_slots.push_back(Slot());
        } else {
            return 0;
        }
        Slot& s = m_slots[slot];
        s.object = std::move(p);
        ++m_live;
        return makeId(slot, s.generation);
    }

    /// Keeps the object alive for the caller while it uses it.
    std::shared_ptr<T> find(LiveId id) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Slot* s = slotOf(id);
        return s ? s->object : nullptr;
    }

    /// Takes the object out; the caller's reference (or the returned one) is
    /// the last, so it is destroyed outside the registry's lock.
    std::shared_ptr<T> remove(LiveId id) {
        std::lock_guard<std::mutex> lock(m_mutex);
        Slot* s = const_cast<Slot*>(slotOf(id));
        if (!s) return nullptr;
        std::shared_ptr<T> out = std::move(s->object);
        s->object.reset();
        s->generation = (s->generation + 1) & 0xFFF;
        if (s->generation == 0) s->generation = 1;
        m_free.push_back(static_cast<std::uint32_t>(s - m_slots.data()));
        --m_live;
        return out;
    }

    /// A snapshot of what lives, for shut-down.
    std::vector<std::pair<LiveId, std::shared_ptr<T>>> live() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::pair<LiveId, std::shared_ptr<T>>> out;
        for (std::size_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].object)
                out.emplace_back(makeId(static_cast<std::uint32_t>(i), m_slots[i].generation),
                                 m_slots[i].object);
        return out;
    }

    /// Objects alive in the registry now.
    std::size_t size() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_live;
    }

    /// The id as the pointer-sized handle a C interface hands out, and back.
    static void* toHandle(LiveId id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }
    /// The id a handle from toHandle() carries; a pointer that never was a
    /// handle gives an id that names nothing unless it equals a live one.
    static LiveId fromHandle(const void* h) {
        return static_cast<LiveId>(reinterpret_cast<std::uintptr_t>(h));
    }

private:
    static constexpr std::size_t kSlots = 0x10000;
    static constexpr std::size_t kMinFree = 1024;

    struct Slot {
        std::shared_ptr<T> object;
        std::uint32_t generation = 1;
    };

    LiveId makeId(std::uint32_t slot, std::uint32_t generation) const {
        return (static_cast<LiveId>(m_kind) << 28) | (generation << 16) | slot;
    }
    const Slot* slotOf(LiveId id) const {
        if ((id >> 28) != m_kind) return nullptr;
        std::uint32_t slot = id & 0xFFFF, generation = (id >> 16) & 0xFFF;
        if (slot >= m_slots.size()) return nullptr;
        const Slot& s = m_slots[slot];
        return s.object && s.generation == generation ? &s : nullptr;
    }

    const unsigned m_kind;
    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::deque<std::uint32_t> m_free;
    std::size_t m_live = 0;
};

} // namespace cormedia

/// @}
