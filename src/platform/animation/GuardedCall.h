#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <exception>
#include <string>

namespace platform {

// Runs game code called back by an animator; an exception is logged as the engine logs a failed
// hook and ends only that call.
template <class Fn> void guardedAnimatorCall(const GameObject& owner, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        logError("Exception in " + owner.name() + ": " + e.what());
    } catch (...) {
        logError("Exception in " + owner.name() + ": unknown exception");
    }
}

} // namespace platform
