#include "platform/core/TypeBuilder.h"
#include "platform/rendering/Lighting.h"
#include "platform/rendering/RenderSettings.h"
#include "platform/rendering/VideoPlayer.h"

namespace platform {

void reflect(StructFields<Texture2D>& f) {
    f.field("name", &Texture2D::name);
}

void reflect(StructFields<LightmapData>& f) {
    f.field("lightmapDir", &LightmapData::lightmapDir)
        .field("lightmapColor", &LightmapData::lightmapColor);
}

void reflect(StructFields<VideoClip>& f) {
    f.field("name", &VideoClip::name).field("length", &VideoClip::length);
}

void registerLightingAndVideoTypes() {
    registerType<VideoPlayer, Component>("VideoPlayer")
        .field("clip", &VideoPlayer::clip)
        .property("clipName", [](const VideoPlayer& v) { return v.clip.name; });
    registerType<RenderSettings, Component>("RenderSettings")
        .field("skybox", &RenderSettings::skybox)
        .field("lightmaps", &RenderSettings::lightmaps)
        .method("Apply", &RenderSettings::apply);
}

} // namespace platform
