#pragma once

#include "platform/core/Component.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace AS {

// An ordered list of (component, method) entries, invoked in the order they were added.
// A pass works on the list as it stood when it began: entries added during a pass are first
// called in the next one, and an entry removed during a pass is still called in that pass.
// Removal takes the last matching entry. Entries of a destroyed component are skipped, so a
// subscriber that is destroyed without leaving never gets called after its end.
class CallbackList {
public:
    using Method = void (*)(platform::Component&);

    void add(platform::Component& target, Method method);
    // Removes the last entry with this target and method; false when there is none.
    bool remove(const platform::Component& target, Method method);
    // Calls every entry once; an exception from a callback ends the pass and propagates.
    void invoke();

    bool empty() const { return live_ == 0; }
    int count() const { return static_cast<int>(live_); }
    int count(const platform::Component& target, Method method) const;

private:
    struct Entry {
        platform::Handle handle;
        platform::Component* target;
        Method method;
        std::uint32_t removedIn; // 0: live; the pass it left in; kDead: left outside a pass
    };
    static constexpr std::uint32_t kDead = 0xFFFFFFFFu;
    struct Key {
        std::uint64_t target;
        Method method;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return std::hash<std::uint64_t>()(k.target) ^ (std::hash<const void*>()(reinterpret_cast<const void*>(k.method)) << 1);
        }
    };
    static Key keyOf(platform::Handle h, Method m);
    void compact();

    std::vector<Entry> entries_;
    std::unordered_map<Key, std::vector<std::uint32_t>, KeyHash> positions_; // live positions per key
    std::size_t live_ = 0;
    std::uint32_t pass_ = 0;
    bool inPass_ = false;
};

// The thunk for `(T::*fn)()` as a list method, one distinct pointer per (T, fn).
template <class T, void (T::*Fn)()> void callMethod(platform::Component& c) { (static_cast<T&>(c).*Fn)(); }

} // namespace AS
