#include "core/CallbackList.h"

#include "platform/core/Object.h"

#include <algorithm>

namespace AS {

CallbackList::Key CallbackList::keyOf(platform::Handle h, Method m) {
    return {(static_cast<std::uint64_t>(h.generation) << 32) | h.index, m};
}

void CallbackList::add(platform::Component& target, Method method) {
    const auto pos = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back({target.handle(), &target, method, 0});
    positions_[keyOf(target.handle(), method)].push_back(pos);
    ++live_;
}

bool CallbackList::remove(const platform::Component& target, Method method) {
    auto it = positions_.find(keyOf(target.handle(), method));
    if (it == positions_.end()) return false;
    entries_[it->second.back()].removedIn = inPass_ ? pass_ : kDead;
    it->second.pop_back();
    if (it->second.empty()) positions_.erase(it);
    --live_;
    if (!inPass_ && entries_.size() > 32 && live_ * 2 < entries_.size()) compact();
    return true;
}

int CallbackList::count(const platform::Component& target, Method method) const {
    auto it = positions_.find(keyOf(target.handle(), method));
    return it == positions_.end() ? 0 : static_cast<int>(it->second.size());
}

void CallbackList::invoke() {
    if (live_ == 0) return;
    struct PassScope {
        CallbackList& list;
        ~PassScope() {
            list.inPass_ = false;
            if (list.live_ * 2 < list.entries_.size()) list.compact();
        }
    } scope{*this};
    inPass_ = true;
    const std::uint32_t pass = ++pass_;
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Index, not reference: a callback may append and reallocate.
        const Entry e = entries_[i];
        if (e.removedIn != 0 && e.removedIn != pass) continue;
        if (!platform::registry::find(e.handle)) continue;
        e.method(*e.target);
    }
}

void CallbackList::compact() {
    std::size_t w = 0;
    for (const Entry& e : entries_)
        if (e.removedIn == 0) entries_[w++] = e;
    entries_.resize(w);
    positions_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i)
        positions_[keyOf(entries_[i].handle, entries_[i].method)].push_back(static_cast<std::uint32_t>(i));
}

} // namespace AS
