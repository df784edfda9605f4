#pragma once

// Registers the IK kit's components (FootGrounder, LookAtIK, FullBodyBipedIK, HandPoser).

namespace platform {

void registerIkTypes();

} // namespace platform
