#pragma once

#include "platform/rendering/Renderer.h"

namespace platform {

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer final : public Renderer {};

} // namespace platform
