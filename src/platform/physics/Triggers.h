#pragma once

// Trigger overlaps between collider pairs and their enter and exit callbacks; internal to the
// physics kit. Every enter is matched by exactly one exit: when the pair stops touching, stops
// being allowed to, or one collider leaves the world while they touch.

#include "platform/core/Object.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace platform {
class Collider;
class Component;
} // namespace platform

namespace platform::physics {

struct ColliderSlot;

class Triggers {
public:
    struct Touch {
        ColliderSlot* a;
        ColliderSlot* b;
    };
    // The pairs touching after a step; enters and exits against the last step are delivered.
    // Allocates nothing once its buffers have grown to the number of pairs.
    void update(const std::vector<Touch>& touching);
    // A collider leaves the world (it is still alive): exits for what it touches, now.
    void removed(const ColliderSlot& slot);

private:
    struct Pair {
        std::uint64_t a, b; // serials, a < b
        Ref<Collider> first, second;
        bool announced;
    };
    struct Event {
        bool enter;
        std::uint64_t a, b;
        Ref<Collider> first, second;
        bool done;
    };
    void deliverQueue();
    void deliver(Event& e, bool firstSideStays, bool secondSideStays);
    void notify(Collider& self, const Ref<Collider>& other, bool enter);

    std::vector<Pair> pairs_; // sorted by (a, b)
    std::vector<Event> queue_;
    std::vector<Pair> now_; // kept between steps, with the two below
    std::vector<Event> exits_;
    std::vector<Event> enters_;
    std::deque<std::vector<Ref<Component>>> targetLists_; // by nesting depth; deque: stable
    std::size_t notifyDepth_ = 0;
    bool delivering_ = false;
};

} // namespace platform::physics
