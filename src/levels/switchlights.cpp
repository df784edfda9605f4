/*
 * Puts one of two lightmap lists and its skybox into the lighting service; storelightdata must
 * fill the lists before onclick picks one.
 */
#include "levels/switchlights.h"

#include "platform/core/Engine.h"

void switchlights::storelightdata() {
    lightmaps1.assign(1, platform::LightmapData{f1, ff1});
    lightmaps2.assign(1, platform::LightmapData{f2, ff2});
}

void switchlights::onclick(bool value) {
    check = value;
    auto& lighting = platform::engine().service<platform::Lighting>();
    lighting.lightmaps = check ? lightmaps1 : lightmaps2;
    lighting.skybox = check ? sk : sk1;
}
