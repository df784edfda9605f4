#include "platform/physics/PoseWatch.h"

#include "platform/core/Transform.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace platform::physics {

PoseWatch::Key PoseWatch::keyOf(const Transform& t) {
    return {t.parent(), t.changeStamp()};
}

void PoseWatch::clear() {
    transforms_.clear();
    keys_.clear();
    parents_.clear();
    wrote_.clear();
    changed_.clear();
    moved_.clear();
    movesChildren_.clear();
    index_.clear();
    anyMoved_ = false;
    anyWrote_ = false;
    // A transform is watched from the state it has when added: earlier writes are seen already.
    logFrom_ = Transform::startWriteLogRead();
}

int PoseWatch::watch(Transform& t) {
    if (auto it = index_.find(&t); it != index_.end()) return it->second;
    const int parent = t.parent() ? watch(*t.parent()) : -1;
    const int index = static_cast<int>(transforms_.size());
    t.markWriteLogged();
    transforms_.push_back(&t);
    keys_.push_back(keyOf(t));
    parents_.push_back(parent);
    wrote_.push_back(0);
    changed_.push_back(0);
    moved_.push_back(0);
    movesChildren_.push_back(0);
    index_.emplace(&t, index);
    return index;
}

bool PoseWatch::look(std::size_t i) {
    const Key now = keyOf(*transforms_[i]);
    Key& seen = keys_[i];
    const bool changed = std::memcmp(&now, &seen, sizeof(Key)) != 0;
    if (changed) {
        if (now.parent != seen.parent) return false;
        seen = now;
    }
    changed_[i] = changed;
    anyMoved_ = anyMoved_ || changed;
    return true;
}

bool PoseWatch::scanAll() {
    for (std::size_t i = transforms_.size(); i-- > 0;)
        if (!look(i)) return false;
    return true;
}

bool PoseWatch::scan() {
    // Children first: a transform is reached only after a child of it was seen still attached to
    // it, which proves it alive; a child with a new parent ends the scan before its old parent,
    // which may be gone, is touched. Only the transforms the log names can differ from what was
    // seen (a new parent is a write too), and the log names only addresses: those not watched
    // are left alone.
    anyMoved_ = anyWrote_;
    const Transform::WriteLogRead log = Transform::readWriteLog(logFrom_);
    logFrom_ = log.end;
    if (!log.complete) {
        if (!scanAll()) return false;
    } else {
        written_.clear();
        for (const Transform* t : log.written)
            if (auto it = index_.find(t); it != index_.end())
                written_.push_back(static_cast<std::size_t>(it->second));
        // Another reader's position can leave a transform listed twice: one look each.
        std::sort(written_.begin(), written_.end(), std::greater<>());
        written_.erase(std::unique(written_.begin(), written_.end()), written_.end());
        for (const std::size_t i : written_)
            if (!look(i)) return false;
    }
    if (!anyMoved_) return true;
    // Then parents first, so that a parent's movement reaches its descendants.
    for (std::size_t i = 0; i < transforms_.size(); ++i) {
        const int parent = parents_[i];
        const bool parentMoved =
            parent >= 0 && movesChildren_[static_cast<std::size_t>(parent)] != 0;
        moved_[i] = changed_[i] || parentMoved;
        movesChildren_[i] = moved_[i] || wrote_[i];
        wrote_[i] = 0;
        changed_[i] = 0;
    }
    anyWrote_ = false;
    return true;
}

void PoseWatch::wrote(int index) {
    if (index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    keys_[i] = keyOf(*transforms_[i]);
    wrote_[i] = 1;
    anyWrote_ = true;
}

} // namespace platform::physics
