#pragma once

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// Position, rotation and scale relative to the parent, and the place in the hierarchy. World
// values are derived from the parent chain on demand.
class Transform final : public Component {
public:
    Transform* parent() const { return parent_; }
    // Keeps the world pose by default; with worldPositionStays false the local values are kept.
    // A parent that is this transform or below it would make a cycle: the call changes nothing.
    // Moving under an inactive parent switches the object off (OnDisable), and back on likewise.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* getChild(int index) const; // null outside 0 to childCount() - 1
    const std::vector<Transform*>& children() const { return children_; }
    int getSiblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    Transform* root();
    bool isChildOf(const Transform& other) const;
    // A direct child by name, or a path "A/B/C" below this transform; null when none matches.
    Transform* find(std::string_view path) const;

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vector3 p);
    void setLocalRotation(Quaternion q);
    void setLocalScale(Vector3 s);
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::euler(e)); }

    // World values multiply up the parent chain on each call (cost grows with the depth); read
    // them once per update rather than in an inner loop.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void setPosition(Vector3 p);
    void setRotation(Quaternion q);
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::euler(e)); }
    void setPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void setForward(Vector3 f) { setRotation(Quaternion::lookRotation(f)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 transformPoint(Vector3 p) const { return localToWorldMatrix().multiplyPoint3x4(p); }
    Vector3 inverseTransformPoint(Vector3 p) const {
        return worldToLocalMatrix().multiplyPoint3x4(p);
    }
    Vector3 transformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 inverseTransformDirection(Vector3 d) const { return rotation().inverse() * d; }

    void translate(Vector3 delta) { setPosition(position() + delta); }
    void rotate(Vector3 eulerDegrees); // in local space, as the engine's default
    void lookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up);

    // Used by the engine when an object is destroyed.
    void detachFromParent();

    // Changes with every write of this transform's local values or parent (not of an
    // ancestor's), so systems can find what moved without comparing poses.
    std::uint64_t changeStamp() const { return stamp_; }
    // The stamp of the latest write of any transform: while it stays the same, nothing moved.
    static std::uint64_t latestChangeStamp() { return writes; }

    // The write log: once marked, a transform is listed in it when written, at most once between
    // two reads by its readers, so a reader finds what moved without looking at every transform
    // it follows. Readers keep their own position. Entries are addresses only: one may name a
    // transform destroyed since (or a new one at its address), so a reader matches them against
    // the transforms it knows to be alive before it touches one. Cost: a branch per write, an
    // append for a marked one.
    void markWriteLogged() { writeLogged_ = true; }
    struct WriteLogRead {
        std::span<const Transform* const> written;
        // False when the log dropped entries since the given position: the reader looks at
        // everything it follows instead.
        bool complete = false;
        std::uint64_t end = 0; // where the next read starts
    };
    // The marked transforms written since position `from` (an end from an earlier read or from
    // startWriteLogRead()); valid until the next write of a transform.
    static WriteLogRead readWriteLog(std::uint64_t from);
    // Where a new reader starts: every write from now on is listed for it.
    static std::uint64_t startWriteLogRead() { return readWriteLog(writeLogEnd()).end; }

private:
    friend class GameObject;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one;
    std::uint64_t stamp_ = 0;

    bool writeLogged_ = false;
    std::uint64_t loggedAt_ = 0; // log position of its latest entry plus one; 0 for none

    void touch() {
        stamp_ = ++writes;
        if (writeLogged_) logWrite();
    }
    void logWrite();
    static inline std::uint64_t writes = 0;
    static std::uint64_t writeLogEnd() { return logBase + writeLog.size(); }
    static inline std::vector<const Transform*> writeLog;
    static inline std::uint64_t logBase = 0;     // log position of writeLog[0]
    static inline std::uint64_t logReadMark = 0; // the furthest position a reader has read to
};

} // namespace platform
