#include "platform/rendering/ParticleSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

double now() {
    return engine().time().time;
}

template <class Fn> void forTree(const GameObject& root, const Fn& fn) {
    for (ParticleSystem* p : root.getComponentsInChildren<ParticleSystem>(true))
        fn(*p);
}

} // namespace

void ParticleSystem::setPlaying(bool playing) {
    if (playing == playing_) return;
    if (playing)
        startedAt_ = now();
    else if (isAlive())
        stoppedAt_ = now();
    playing_ = playing;
}

void ParticleSystem::play() {
    forTree(gameObject(), [](ParticleSystem& p) {
        // A finished one-shot effect starts a new run.
        if (p.playing_ && !p.isPlaying()) p.playing_ = false;
        p.setPlaying(true);
    });
}

void ParticleSystem::stop() {
    forTree(gameObject(), [](ParticleSystem& p) {
        if (p.playing_ && !p.isPlaying()) p.playing_ = false; // ended on its own
        p.setPlaying(false);
    });
}

double ParticleSystem::elapsed() const {
    return now() - startedAt_;
}

bool ParticleSystem::isPlaying() const {
    if (!playing_) return false;
    return loop || elapsed() < static_cast<double>(duration) + startLifetime;
}

bool ParticleSystem::isEmitting() const {
    return playing_ && (loop || elapsed() < duration);
}

bool ParticleSystem::isAlive() const {
    return isPlaying() || now() - stoppedAt_ < startLifetime;
}

float ParticleSystem::time() const {
    if (!isPlaying()) return 0;
    const double t = elapsed();
    if (duration <= 0) return 0;
    return static_cast<float>(loop ? std::fmod(t, static_cast<double>(duration))
                                   : std::min(t, static_cast<double>(duration)));
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) setPlaying(true);
}

void ParticleSystem::OnDisable() {
    playing_ = false;
    stoppedAt_ = -1e30;
}

} // namespace platform
