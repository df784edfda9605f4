#include "platform/rendering/Renderer.h"

#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

void Renderer::setEmission(Color value) {
    if (materials.empty() || !materials[0]) {
        logWarning("Renderer on " + pathOf(gameObject()) +
                   " has no material to set the emission of; give it one in \"materials\"");
        return;
    }
    materials[0]->emission = value;
}

} // namespace platform
