#pragma once

namespace platform {

// Registers AudioSource with its scene fields and scene-callable operations.
void registerAudioTypes();

} // namespace platform
