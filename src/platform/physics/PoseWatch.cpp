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
    children_.clear();
    moved_.clear();
    index_.clear();
    changedList_.clear();
    wroteList_.clear();
    movedList_.clear();
    anyMoved_ = false;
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
    children_.emplace_back();
    if (parent >= 0) children_[static_cast<std::size_t>(parent)].push_back(index);
    moved_.push_back(0);
    index_.emplace(&t, index);
    return index;
}

bool PoseWatch::look(std::size_t i) {
    const Key now = keyOf(*transforms_[i]);
    Key& seen = keys_[i];
    if (std::memcmp(&now, &seen, sizeof(Key)) == 0) return true;
    if (now.parent != seen.parent) return false;
    seen = now;
    changedList_.push_back(static_cast<int>(i));
    return true;
}

bool PoseWatch::scanAll() {
    for (std::size_t i = transforms_.size(); i-- > 0;)
        if (!look(i)) return false;
    return true;
}

void PoseWatch::moveBelow(int root) {
    // A descendant already marked was reached before or is a changed transform, whose own walk
    // covers what is below it.
    stack_.assign(children_[static_cast<std::size_t>(root)].begin(),
                  children_[static_cast<std::size_t>(root)].end());
    while (!stack_.empty()) {
        const auto c = static_cast<std::size_t>(stack_.back());
        stack_.pop_back();
        if (moved_[c] != 0) continue;
        moved_[c] = 1;
        movedList_.push_back(static_cast<int>(c));
        stack_.insert(stack_.end(), children_[c].begin(), children_[c].end());
    }
}

bool PoseWatch::scan() {
    // Children first: a transform is reached only after a child of it was seen still attached to
    // it, which proves it alive; a child with a new parent ends the scan before its old parent,
    // which may be gone, is touched. Only the transforms the log names can differ from what was
    // seen (a new parent is a write too), and the log names only addresses: those not watched
    // are left alone.
    for (const int i : movedList_)
        moved_[static_cast<std::size_t>(i)] = 0;
    movedList_.clear();
    changedList_.clear();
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
    anyMoved_ = !changedList_.empty() || !wroteList_.empty();
    if (!anyMoved_) return true;
    // What moved: the changed transforms and everything below them or below one the caller
    // wrote.
    for (const int i : changedList_)
        if (moved_[static_cast<std::size_t>(i)] == 0) {
            moved_[static_cast<std::size_t>(i)] = 1;
            movedList_.push_back(i);
        }
    for (const int i : changedList_)
        moveBelow(i);
    for (const int i : wroteList_)
        moveBelow(i);
    wroteList_.clear();
    return true;
}

void PoseWatch::wrote(int index) {
    if (index < 0) return;
    keys_[static_cast<std::size_t>(index)] = keyOf(*transforms_[static_cast<std::size_t>(index)]);
    wroteList_.push_back(index);
}

} // namespace platform::physics
