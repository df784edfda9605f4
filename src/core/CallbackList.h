#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace AS {

class IUpdateOptimizer;
class IFixedUpdateOptimizer;

// An ordered list of (target, method) entries, invoked in the order they were added.
// A pass works on the list as it stood when it began: entries added during a pass are first
// called in the next one, and an entry removed during a pass is still called in that pass.
// Removal takes the last matching entry. Entries whose owning component is destroyed are
// dropped, so a subscriber destroyed without leaving is never called after its end.
// `Method` identifies what is called on the target: a function pointer, or an empty tag where
// the list always calls the same operation.
template <class Target, class Method> class BasicCallbackList {
public:
    void add(const platform::Object& owner, Target& target, Method method = {}) {
        const auto pos = static_cast<std::uint32_t>(targets_.size());
        targets_.push_back(&target);
        removedIn_.push_back(0);
        meta_.push_back({owner.handle(), method});
        positions_[keyOf(owner.handle(), method)].push_back(pos);
        ++live_;
    }

    // Removes the last entry with this owner and method; false when there is none.
    bool remove(const platform::Object& owner, Method method = {}) {
        auto it = positions_.find(keyOf(owner.handle(), method));
        if (it == positions_.end()) return false;
        removedIn_[it->second.back()] = inPass_ ? pass_ : kDead;
        it->second.pop_back();
        if (it->second.empty()) positions_.erase(it);
        --live_;
        if (!inPass_ && targets_.size() > 32 && live_ * 2 < targets_.size()) compact();
        return true;
    }

    bool empty() const { return live_ == 0; }
    int count() const { return static_cast<int>(live_); }
    int count(const platform::Object& owner, Method method = {}) const {
        auto it = positions_.find(keyOf(owner.handle(), method));
        return it == positions_.end() ? 0 : static_cast<int>(it->second.size());
    }

protected:
    // Calls call(target, method) for every entry; an exception ends the pass and propagates.
    template <class Call> void invokeWith(Call&& call) {
        if (live_ == 0) return;
        // Entries of destroyed owners are dropped before the pass when anything was destroyed
        // since the last one; during the pass owners are checked only once something is.
        const std::uint64_t destroyed = platform::registry::destructionCount();
        if (destroyed != sweptAt_) sweep(destroyed);
        // Entries that left before the pass go now, so the pass itself needs no removal marks:
        // an entry that leaves during the pass is still called in it.
        if (live_ != targets_.size()) compact();
        struct PassScope {
            BasicCallbackList& list;
            ~PassScope() { list.inPass_ = false; }
        } scope{*this};
        inPass_ = true;
        ++pass_;
        const std::size_t n = targets_.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Indexing the live vectors each time: a callback may append and reallocate them.
            if (platform::registry::destructionCount() != destroyed &&
                !platform::registry::find(meta_[i].owner))
                continue;
            call(*targets_[i], meta_[i].method);
        }
    }

private:
    struct Meta {
        platform::Handle owner;
        Method method;
    };
    static constexpr std::uint32_t kDead = 0xFFFFFFFFu;
    struct Key {
        std::uint64_t owner;
        Method method;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            std::size_t h = std::hash<std::uint64_t>()(k.owner);
            if constexpr (std::is_pointer_v<Method>)
                h ^= std::hash<const void*>()(reinterpret_cast<const void*>(k.method)) << 1;
            return h;
        }
    };
    static Key keyOf(platform::Handle h, Method m) {
        return {(static_cast<std::uint64_t>(h.generation) << 32) | h.index, m};
    }
    void sweep(std::uint64_t destroyed) {
        sweptAt_ = destroyed;
        bool dropped = false;
        for (std::size_t i = 0; i < targets_.size(); ++i)
            if (removedIn_[i] == 0 && !platform::registry::find(meta_[i].owner)) {
                removedIn_[i] = kDead;
                --live_;
                dropped = true;
            }
        if (dropped) compact();
    }
    void compact() {
        std::size_t w = 0;
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            if (removedIn_[i] != 0) continue;
            targets_[w] = targets_[i];
            meta_[w] = meta_[i];
            removedIn_[w] = 0;
            ++w;
        }
        targets_.resize(w);
        meta_.resize(w);
        removedIn_.resize(w);
        positions_.clear();
        for (std::size_t i = 0; i < w; ++i)
            positions_[keyOf(meta_[i].owner, meta_[i].method)].push_back(
                static_cast<std::uint32_t>(i));
    }

    // Parallel arrays: a pass reads only the targets and the removal marks.
    std::vector<Target*> targets_;
    std::vector<std::uint32_t> removedIn_; // 0: live; else the pass it left in, or kDead
    std::vector<Meta> meta_;
    std::unordered_map<Key, std::vector<std::uint32_t>, KeyHash> positions_; // live positions
    std::size_t live_ = 0;
    std::uint32_t pass_ = 0;
    std::uint64_t sweptAt_ = 0;
    bool inPass_ = false;
};

// The init list: any parameterless operation of a component.
class CallbackList : public BasicCallbackList<platform::Component, void (*)(platform::Component&)> {
public:
    using Method = void (*)(platform::Component&);
    void invoke() {
        invokeWith([](platform::Component& c, Method m) { m(c); });
    }
};

// The tick lists always call the same operation, through the interface, at the cost of one
// indirect call per entry.
struct TickTag {
    friend bool operator==(TickTag, TickTag) = default;
};
template <class Interface, void (Interface::*Operation)()>
class TickList : public BasicCallbackList<Interface, TickTag> {
public:
    void invoke() {
        this->invokeWith([](Interface& t, TickTag) { (t.*Operation)(); });
    }
};

// The thunk for `(T::*fn)()` as a list method, one distinct pointer per (T, fn).
template <class T, void (T::*Fn)()> void callMethod(platform::Component& c) {
    (static_cast<T&>(c).*Fn)();
}

} // namespace AS
