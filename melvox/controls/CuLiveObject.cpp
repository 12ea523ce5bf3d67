#include "CuLiveObject.h"

using cormedia::LiveKind;
using cormedia::LiveRegistry;

struct CuLiveObject::Entry {
    bool released = false;
};

namespace {
// Never destroyed: objects may go during the module's own clean-up.
LiveRegistry<CuLiveObject::Entry>& registry(LiveKind kind) {
    static auto* sliders = new LiveRegistry<CuLiveObject::Entry>(cormedia::kLiveSlider);
    static auto* images = new LiveRegistry<CuLiveObject::Entry>(cormedia::kLiveImage);
    static auto* buttons = new LiveRegistry<CuLiveObject::Entry>(cormedia::kLiveButton);
    switch (kind) {
    case cormedia::kLiveSlider:
        return *sliders;
    case cormedia::kLiveImage:
        return *images;
    default:
        return *buttons;
    }
}
} // namespace

CuLiveObject::CuLiveObject(LiveKind kind) : m_kind(kind) {
    // 0 when 65,536 objects of a kind live: such an object then counts as
    // destroyed at once, and its own code stops after every call out.
    m_id = registry(kind).add(std::make_shared<Entry>());
}

CuLiveObject::~CuLiveObject() {
    registry(m_kind).remove(m_id);
}

void CuLiveObject::fnMarkReleased() {
    m_bReleased = true;
    if (auto e = registry(m_kind).find(m_id)) e->released = true;
}

bool CuLiveObject::fnReleased() const {
    return m_bReleased;
}

size_t CuLiveObject::fnCount(LiveKind kind) {
    return registry(kind).size();
}

bool CuLiveCheck::fnExists() const {
    return registry(m_kind).find(m_id) != nullptr;
}

bool CuLiveCheck::fnWanted() const {
    auto e = registry(m_kind).find(m_id);
    return e && !e->released;
}
