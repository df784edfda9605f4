#pragma once

// Tells which watched transforms moved since the last look: it keeps each watched transform's
// parent and change stamp (and those of its ancestors) and compares those of the transforms the
// write log names since the last look, so a scan costs little besides the transforms written
// (all of them are compared when the log has dropped entries). Internal to the physics kit.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {
class Transform;
}

namespace platform::physics {

class PoseWatch {
public:
    void clear();
    // Watches t and its ancestors; returns t's index.
    int watch(Transform& t);
    // Compares the watched transforms written since the last scan (every one when the write log
    // dropped entries) with their last seen state; costs a lookup per transform written and a
    // step per transform moved. False when one has a new parent: the caller rebuilds the list. The
    // transforms of the caller's colliders and bodies must be alive (they leave the list's users
    // when destroyed); their ancestors are then known to be.
    bool scan();
    // Whether any watched transform moved in the last scan.
    bool anyMoved() const { return anyMoved_; }
    // Whether the world pose of this transform changed in the last scan.
    bool moved(int index) const {
        return anyMoved_ && index >= 0 && moved_[static_cast<std::size_t>(index)] != 0;
    }
    // The caller wrote this transform: its new state counts as seen, and its descendants move.
    void wrote(int index);

private:
    struct Key {
        const Transform* parent;
        std::uint64_t stamp;
    };
    static_assert(sizeof(Key) == sizeof(void*) + sizeof(std::uint64_t),
                  "keys are compared bytewise");
    static Key keyOf(const Transform& t);
    // Compares transform i with its last seen state; false when it has a new parent.
    bool look(std::size_t i);
    bool scanAll();
    // Marks everything below root as moved.
    void moveBelow(int root);

    // One slot per watched transform, parents before children, kept in separate arrays so that
    // a scan reads little besides the transforms written.
    std::vector<Transform*> transforms_;
    std::vector<Key> keys_;
    std::vector<int> parents_;
    std::vector<std::vector<int>> children_;
    std::vector<std::uint8_t> moved_;
    bool anyMoved_ = false;
    std::uint64_t logFrom_ = 0;
    // Scratch and the last scan's results, so a scan touches only what moved.
    std::vector<std::size_t> written_; // indices the log names, children first
    std::vector<int> changedList_;
    std::vector<int> wroteList_; // written by the caller since the last scan
    std::vector<int> movedList_; // marked in moved_
    std::vector<int> stack_;
    std::unordered_map<const Transform*, int> index_;
};

} // namespace platform::physics
