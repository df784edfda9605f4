#pragma once

namespace platform {

// Registers the camera rig's components with their scene fields and operations.
void registerCameraTypes();

} // namespace platform
