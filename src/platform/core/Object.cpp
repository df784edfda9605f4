#include "platform/core/Object.h"

#include <vector>

namespace platform {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used: the empty handle
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

Table& table() {
    static Table t;
    return t;
}

} // namespace

Object::Object() {
    Table& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    handle_ = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    Table& t = table();
    Slot& slot = t.slots[handle_.index];
    slot.object = nullptr;
    ++slot.generation;
    t.free.push_back(handle_.index);
    --t.live;
}

namespace registry {

Object* find(Handle handle) {
    if (handle.index == 0) return nullptr;
    const Table& t = table();
    if (handle.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}

std::size_t liveCount() { return table().live; }

} // namespace registry
} // namespace platform
