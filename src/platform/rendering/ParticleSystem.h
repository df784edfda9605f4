#pragma once

// A particle effect's emitter settings and play state (trail markers, sparkles); any code may
// include it. No particles are simulated headless: the state says what the desktop front end
// draws (an emitter that is emitting, for how long, with what look).

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace platform {

// Plays on scaled time. play() and stop() act on the effects of the object's descendants too,
// as one effect built of several emitters does. Switching the object off stops and clears it;
// switching it on plays it again when playOnAwake is set.
class ParticleSystem final : public Component {
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5;      // seconds of one emission cycle
    float startLifetime = 1; // seconds each particle lives
    float startSpeed = 1;
    float startSize = 0.2f;
    Color startColor{1, 1, 1, 1};
    float rateOverTime = 10; // particles per second while emitting

    // Starts emitting from time 0, or keeps going when already playing.
    void play();
    // Stops emitting; the particles already out fade within startLifetime (isAlive).
    void stop();
    // From play() until stop(), or until the last cycle's particles have died when not looping.
    bool isPlaying() const;
    // Playing and inside an emission cycle.
    bool isEmitting() const;
    // Particles may still be visible: playing, or stopped less than startLifetime ago.
    bool isAlive() const;
    // Seconds into the current cycle (0 when not playing).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void setPlaying(bool playing);
    double elapsed() const;

    bool playing_ = false;
    double startedAt_ = 0;
    double stoppedAt_ = -1e30; // long ago: nothing alive
};

} // namespace platform
