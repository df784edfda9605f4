#include "platform/audio/AudioOutput.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace platform {

AudioOutput::AudioOutput(Engine& engine)
    : engine_(engine), system_(engine.addSystem(FramePhase::EndOfFrame, [this] { endFrame(); })) {}

AudioOutput::~AudioOutput() {
    engine_.removeSystem(system_);
}

void AudioOutput::start(PlayedSound sound, std::function<bool()> stillSounding) {
    pending_.push_back({std::move(sound), std::move(stillSounding)});
}

void AudioOutput::setVolumes(MixVolumes v) {
    if (std::isfinite(v.music)) volumes_.music = std::clamp(v.music, 0.f, 1.f);
    if (std::isfinite(v.effects)) volumes_.effects = std::clamp(v.effects, 0.f, 1.f);
}

void AudioOutput::endFrame() {
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending)
        if (p.stillSounding()) played_.push_back(std::move(p.sound));
}

} // namespace platform
