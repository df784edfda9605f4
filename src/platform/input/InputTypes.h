#pragma once

namespace platform {

// Registers the on-screen controls with their scene fields and operations.
void registerInputTypes();

} // namespace platform
