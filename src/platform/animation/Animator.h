#pragma once

#include "platform/core/Component.h"

namespace platform {

// Drives a character's animation state machine.
class Animator : public Component {};

} // namespace platform
