#include "platform/physics/Triggers.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WorldTypes.h"

#include <algorithm>
#include <exception>
#include <string>

namespace platform::physics {
namespace {

void call(Component& target, Collider& other, bool enter) {
    try {
        if (enter)
            target.OnTriggerEnter(other);
        else
            target.OnTriggerExit(other);
    } catch (const std::exception& e) {
        logError("Exception in " + target.gameObject().name() + ": " + e.what());
    } catch (...) {
        logError("Exception in " + target.gameObject().name() + ": unknown exception");
    }
}

bool involves(std::uint64_t a, std::uint64_t b, std::uint64_t serial) {
    return a == serial || b == serial;
}

} // namespace

// The enabled components of the collider's object and, for a part of a body on another object,
// of the body's object.
void Triggers::notify(Collider& self, const Ref<Collider>& other, bool enter) {
    // A scene being unloaded hears nothing more.
    if (const Scene* scene = self.gameObject().scene(); scene && !scene->isLoaded()) return;
    // One list per nesting level (a callback may cause callbacks), kept between crossings.
    if (notifyDepth_ == targetLists_.size()) targetLists_.emplace_back();
    std::vector<Ref<Component>>& targets = targetLists_[notifyDepth_];
    targets.clear();
    auto collect = [&targets](const GameObject& go) {
        for (const auto& c : go.components())
            if (c->isActiveAndEnabled()) targets.emplace_back(c.get());
    };
    collect(self.gameObject());
    if (Rigidbody* body = self.attachedRigidbody();
        body && &body->gameObject() != &self.gameObject())
        collect(body->gameObject());
    ++notifyDepth_;
    for (const auto& ref : targets) {
        Component* target = ref.get();
        Collider* o = other.get();
        if (!o) break;
        if (target && target->isActiveAndEnabled()) call(*target, *o, enter);
    }
    --notifyDepth_;
}

void Triggers::update(const std::vector<Touch>& touching) {
    std::vector<Pair>& now = now_;
    now.clear();
    for (const Touch& t : touching) {
        ColliderSlot* a = t.a;
        ColliderSlot* b = t.b;
        if (a->serial > b->serial) std::swap(a, b);
        now.push_back(
            {a->serial, b->serial, Ref<Collider>(a->collider), Ref<Collider>(b->collider), false});
    }
    auto less = [](const Pair& x, const Pair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; };
    auto same = [](const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; };
    std::sort(now.begin(), now.end(), less);
    now.erase(std::unique(now.begin(), now.end(), same), now.end());

    exits_.clear();
    enters_.clear();
    std::size_t i = 0;
    for (Pair& p : now) {
        while (i < pairs_.size() && less(pairs_[i], p)) {
            const Pair& gone = pairs_[i++];
            exits_.push_back({false, gone.a, gone.b, gone.first, gone.second, false});
        }
        if (i < pairs_.size() && same(pairs_[i], p)) {
            p.announced = pairs_[i++].announced;
        } else {
            enters_.push_back({true, p.a, p.b, p.first, p.second, false});
        }
    }
    for (; i < pairs_.size(); ++i)
        exits_.push_back(
            {false, pairs_[i].a, pairs_[i].b, pairs_[i].first, pairs_[i].second, false});
    pairs_.swap(now);

    if (exits_.empty() && enters_.empty()) return;
    queue_.insert(queue_.end(), exits_.begin(), exits_.end());
    queue_.insert(queue_.end(), enters_.begin(), enters_.end());
    deliverQueue();
}

void Triggers::deliverQueue() {
    if (delivering_) return; // the running loop below also takes what callbacks add
    delivering_ = true;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        if (queue_[i].done) continue;
        queue_[i].done = true;
        Event e = queue_[i]; // callbacks may grow the queue
        if (e.enter) {
            auto it = std::find_if(pairs_.begin(), pairs_.end(),
                                   [&e](const Pair& p) { return p.a == e.a && p.b == e.b; });
            if (it == pairs_.end() || it->announced) continue; // left the world before its enter
            it->announced = true;
        }
        deliver(e, true, true);
    }
    queue_.clear();
    delivering_ = false;
}

void Triggers::deliver(Event& e, bool firstSideStays, bool secondSideStays) {
    if (Collider* a = e.first.get(); a && e.second && firstSideStays) notify(*a, e.second, e.enter);
    if (Collider* b = e.second.get(); b && e.first && secondSideStays) notify(*b, e.first, e.enter);
}

void Triggers::removed(const ColliderSlot& slot) {
    Collider& collider = *slot.collider;
    const std::uint64_t serial = slot.serial;
    // Its own object hears of the exit only when it stays in the scene: the collider alone was
    // disabled or destroyed, not its object switched off or destroyed.
    const bool ownSideStays = !collider.isActiveAndEnabled() && !collider.gameObject().destroying();
    auto sides = [&](const Event& e) {
        const bool first = e.a == serial;
        return std::pair{first ? ownSideStays : true, first ? true : ownSideStays};
    };

    std::vector<Event> exits;
    for (auto& e : queue_)
        if (!e.done && !e.enter && involves(e.a, e.b, serial)) {
            e.done = true;
            exits.push_back(e);
        }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (!involves(it->a, it->b, serial)) {
            ++it;
            continue;
        }
        if (it->announced) exits.push_back({false, it->a, it->b, it->first, it->second, false});
        it = pairs_.erase(it);
    }
    for (auto& e : exits) {
        const auto [first, second] = sides(e);
        deliver(e, first, second);
    }
}

} // namespace platform::physics
