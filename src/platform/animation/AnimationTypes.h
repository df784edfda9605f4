#pragma once

namespace platform {

// Registers Animator, the state machine behaviour base type and the validator of controller
// assets (*.animator.json).
void registerAnimationTypes();

} // namespace platform
