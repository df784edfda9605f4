#pragma once

// The visible body of every animated character: capsules, spheres and boxes laid on the
// animation kit's humanoid proportions (about 1.7 units tall, facing +z), posed each frame from
// what the animator says the character does: idle breathing, a walk and run cycle paced by how
// fast the character really moves, the jump and landing poses from its grounded parameter, and
// the hands reaching for their IK goals. Internal to src/platform/desktop; no OpenGL here.

#include "platform/core/Object.h"
#include "platform/desktop/Primitives.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"

#include <utility>
#include <vector>

namespace platform {
class Animator;
}

namespace platform::desktop {

struct BodyPart {
    Primitive shape;
    Matrix4x4 model; // world transform of the unit shape
    Color color;
    int palette; // index of the colour in the palette, for sorting by material
};

// Pose memory per character (gait phase, speed, time in the air), kept across frames.
class HumanoidPoser {
public:
    // Appends the parts of one character posed for this frame; dt is the frame's scaled step.
    void pose(Animator& animator, float dt, std::vector<BodyPart>& out);
    // Forgets characters not posed since the last call (destroyed or switched off).
    void endFrame();
    // Whether this animator was posed as a character in the frame before: a cutscene that takes
    // a character's controller away for its length leaves the character on screen.
    bool posing(const Animator& animator) const;
    // Steps of the player character (tagged "Player") that touched the ground since the last call.
    int takeFootfalls() { return std::exchange(footfalls_, 0); }

private:
    struct Gait {
        Ref<Animator> animator;
        Vector3 lastPosition;
        float speed = 0;     // metres per second over the ground, smoothed
        float phase = 0;     // radians of the stride cycle
        float airTime = 0;   // seconds off the ground
        float landTimer = 0; // seconds of landing pose left
        float clock = 0;     // seconds posed, for breathing
        bool seen = false;
        bool primed = false;
    };
    Gait& gaitOf(Animator& animator);
    std::vector<Gait> gaits_;
    int footfalls_ = 0;
};

} // namespace platform::desktop
