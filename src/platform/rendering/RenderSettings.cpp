#include "platform/rendering/RenderSettings.h"

#include "platform/core/Engine.h"

namespace platform {

void RenderSettings::apply() {
    auto& lighting = engine().service<Lighting>();
    lighting.skybox = skybox;
    lighting.lightmaps = lightmaps;
}

} // namespace platform
