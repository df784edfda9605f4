#pragma once

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <cstdint>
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

private:
    friend class GameObject;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one;
    std::uint64_t stamp_ = 0;

    void touch() { stamp_ = ++writes; }
    static inline std::uint64_t writes = 0;
};

} // namespace platform
