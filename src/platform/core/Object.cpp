#include "platform/core/Object.h"

namespace platform {

using namespace registry::detail;

Object::Object() {
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = this;
    handle_ = {index, slots[index].generation};
    ++live;
}

Object::~Object() {
    Slot& slot = slots[handle_.index];
    slot.object = nullptr;
    ++slot.generation;
    freeSlots.push_back(handle_.index);
    --live;
    ++destroyed;
}

} // namespace platform
