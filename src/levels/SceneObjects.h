#pragma once

// A helper the level scripts share; level code only.

#include "platform/core/GameObject.h"

namespace levels {

// Switches a referenced object on or off; an empty or destroyed reference is skipped, as the
// scripts' scene references may be left unset.
inline void setActive(const platform::Ref<platform::GameObject>& object, bool value) {
    if (platform::GameObject* go = object.get()) go->SetActive(value);
}

} // namespace levels
