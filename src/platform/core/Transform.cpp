/*
 * Maintains the transform tree and computes world poses by walking up the parent links. World
 * setters convert their value into the parent's space and store it as local. Writes of the pose or
 * the parent end in touch(), which renews the stamp and feeds the write log. Sibling order lives
 * in the parent's child list, or in the scene's root list when there is no parent.
 */
#include "platform/core/Transform.h"

#include "platform/core/EngineInternal.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace platform {
namespace {

constexpr std::size_t kWriteLogLimit = 1 << 15; // entries; a reader that far behind rescans

// Moves a subtree's ownership to another scene (parenting across scenes moves the child).
void moveTree(Transform& t, Scene& from, Scene& to) {
    to.adoptFrom(from, t.gameObject());
    for (Transform* c : t.children())
        moveTree(*c, from, to);
}

} // namespace

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// With logBase 0, five entries and a read mark of 3, a transform with loggedAt_ 4 sits at position
// 3, still unread, and is not added again. One with loggedAt_ 3 has been read by some reader, so
// it is appended at position 5 and its loggedAt_ becomes 6.
void Transform::logWrite() {
    // An entry at or past every reader's position is still to be read by all of them.
    if (loggedAt_ > std::max(logBase, logReadMark)) return;
    if (writeLog.size() >= kWriteLogLimit) {
        // Positions keep growing across a clear, so a reader's older position falls below logBase
        // and is recognised as incomplete.
        logBase += writeLog.size();
        writeLog.clear();
    }
    writeLog.push_back(this);
    loggedAt_ = logBase + writeLog.size();
}

Transform::WriteLogRead Transform::readWriteLog(std::uint64_t from) {
    const std::uint64_t end = writeLogEnd();
    // Raised even when the read turns out incomplete, so later writes are listed afresh after this
    // point.
    logReadMark = std::max(logReadMark, end);
    // With logBase 100 and 20 entries, reading from 115 gives the last five, from 120 an empty but
    // complete result, and from 90 an incomplete one.
    if (from < logBase || from > end) return {{}, false, end};
    return {std::span<const Transform* const>(writeLog).subspan(from - logBase), true, end};
}

void Transform::detachFromParent() {
    if (parent_) std::erase(parent_->children_, this);
    parent_ = nullptr;
    touch();
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->isChildOf(*this))) return; // would make a cycle
    // World values and the active state depend on the parent chain, so they are taken before the
    // links change.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    GameObject& go = gameObject();
    const bool wasActive = go.activeInHierarchy();
    Scene* scene = go.scene();

    if (parent_)
        std::erase(parent_->children_, this);
    else if (scene)
        scene->removeRoot(go);
    parent_ = parent;
    touch();
    if (parent_) {
        parent_->children_.push_back(this);
        Scene* target = parent_->gameObject().scene();
        if (scene && target && target != scene) moveTree(*this, *scene, *target);
    } else if (scene) {
        scene->addRoot(go);
    }

    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one;
        // A world scale of 6 under a parent scale of 2 becomes 3 locally; a parent scale of 0
        // can't be divided by, so the 6 is kept.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        touch();
    }

    // Activation callbacks come last, when the links, scene and pose are in place. A nonzero
    // assembling count holds back activation but not deactivation.
    const bool nowActive = go.activeInHierarchy();
    if (hasEngine() && wasActive != nowActive) {
        auto& in = engine().internal();
        if (nowActive) {
            if (in.assembling == 0) in.activateTree(*this);
        } else {
            in.deactivateTree(*this);
        }
    }
}

int Transform::getSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (parent_) {
        list = &parent_->children_;
    } else if (Scene* s = gameObject().scene()) {
        for (GameObject* r : s->rootObjects())
            roots.push_back(&r->transform());
        list = &roots;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::setSiblingIndex(int index) {
    if (parent_) {
        auto& v = parent_->children_;
        // Removed first, so the index counts the other siblings: in A, B, C, moving A to 1 gives
        // B, A, C, and moving it to 9 is clamped to give B, C, A.
        std::erase(v, this);
        index = std::clamp(index, 0, static_cast<int>(v.size()));
        v.insert(v.begin() + index, this);
    } else if (Scene* s = gameObject().scene()) {
        s->removeRoot(gameObject());
        s->addRoot(gameObject(), index);
    }
}

void Transform::setAsLastSibling() {
    setSiblingIndex(1 << 30);
}
void Transform::setAsFirstSibling() {
    setSiblingIndex(0);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform& other) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // When names repeat, a child that matches the head but not the rest of the path doesn't
        // end the search; the next sibling of that name is tried.
        if (Transform* t = c->find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(Quaternion q) {
    // Normalized on each write, so rounding errors from repeated rotate() calls don't build up.
    localRotation_ = q.normalized();
    touch();
}
void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    touch();
}

Matrix4x4 Transform::localToWorldMatrix() const {
    const Matrix4x4 local = Matrix4x4::trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->localToWorldMatrix().multiplyPoint3x4(localPosition_)
                   : localPosition_;
}

Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one;
    // Multiplied per axis without regard to rotation, so it is not exact under a rotated parent
    // with uneven scale.
    return Vector3::scale(ps, localScale_);
}

void Transform::setPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->worldToLocalMatrix().multiplyPoint3x4(p) : p;
    touch();
}

void Transform::setRotation(Quaternion q) {
    // World rotation is parent times local, so local is the parent's inverse times the world
    // value, in that order.
    localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
    touch();
}

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
    setPosition(p);
    setRotation(q);
}

void Transform::rotate(Vector3 eulerDegrees) {
    setLocalRotation(localRotation_ * Quaternion::euler(eulerDegrees));
}

void Transform::lookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 dir = worldPoint - position();
    // A target at this very position gives no direction, so the rotation is kept.
    if (dir.sqrMagnitude() > 0) setRotation(Quaternion::lookRotation(dir, worldUp));
}

} // namespace platform
