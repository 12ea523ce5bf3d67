/// @file
/// Every object of the control kit (slider, image object, button) stands in
/// a registry of its kind under an id with a generation, from construction to
/// destruction (cormedia::LiveRegistry; these registries are Melvox's own).
/// Code that calls out of an object, a notification to the parent or the
/// parent's painting under it, keeps the id in a CuLiveCheck and asks it
/// afterwards, without touching the object: a caller's code may have
/// destroyed the object meanwhile, or released it, in which case the
/// object's own code stops and the object goes once that code has returned.
#pragma once

/// @addtogroup controls
/// @{
#include <windows.h>
#include "LiveRegistry.h"
#include "MelvoxExport.h"

/// A control-kit object's entry in the registry of its kind: a member of the
/// object, made and ended with it. Its registries are locked, but the
/// objects themselves belong to the user-interface thread.
class MELVOX_API CuLiveObject {
public:
    struct Entry;
    /// Enters the owning object under a new id of @p kind.
    explicit CuLiveObject(cormedia::LiveKind kind);
    ~CuLiveObject();
    CuLiveObject(const CuLiveObject&) = delete;
    CuLiveObject& operator=(const CuLiveObject&) = delete;

    /// @return the object's id (0 when the registry was full)
    cormedia::LiveId fnId() const { return m_id; }
    /// From now on the object counts as gone for its own code; it still
    /// exists until whoever was busy with it destroys it.
    void fnMarkReleased();
    /// @return true once fnMarkReleased() was called
    bool fnReleased() const;

    /// Objects of a kind that exist now, released ones included.
    static size_t fnCount(cormedia::LiveKind kind);

private:
    friend class CuLiveCheck;
    cormedia::LiveKind m_kind;
    cormedia::LiveId m_id = 0;
    bool m_bReleased = false;
};

/// A remembered id, asked after a call out whether its object still exists;
/// it never touches the object itself.
class MELVOX_API CuLiveCheck {
public:
    /// Remembers @p object's id.
    explicit CuLiveCheck(const CuLiveObject& object) : m_kind(object.m_kind), m_id(object.fnId()) {}
    /// Remembers an id of a kind, as fnLiveId() of a control handed it out.
    CuLiveCheck(cormedia::LiveKind kind, cormedia::LiveId id) : m_kind(kind), m_id(id) {}
    /// Not destroyed since the check was taken.
    bool fnExists() const;
    /// Exists and not released: its own code may go on.
    bool fnWanted() const;

private:
    cormedia::LiveKind m_kind;
    cormedia::LiveId m_id;
};

/// @}
