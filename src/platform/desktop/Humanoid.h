#pragma once

// The visible body of every animated character: capsules, spheres and boxes laid on the
// animation kit's humanoid proportions (about 1.7 units tall, facing +z), posed each frame from
// what the animator says the character does: idle breathing, a walk and run cycle paced by how
// fast the character really moves, the jump and landing poses from its grounded parameter,
// sitting while its base layer plays (or blends to) the state "Sit", and the hands reaching for
// their IK goals. Internal to src/platform/desktop; no OpenGL here.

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
    // Whether this animator is drawn as a character: an enabled one whose controller has the IK
    // pass on a layer (IK goals are a humanoid's hands and feet; a machine's or a UI box's
    // controller has none), or one posed as a character before, whose controller a cutscene has
    // taken away for its length.
    bool isCharacter(const Animator& animator) const;
    // Appends the parts of one character posed for this frame; dt is the frame's scaled step.
    void pose(Animator& animator, float dt, std::vector<BodyPart>& out);
    // Forgets destroyed characters; one not posed since the last call (switched off, or no view
    // drawn) starts its gait afresh when it comes back, in the pose its animator then asks for.
    void endFrame();
    // Steps of the player character (tagged "Player") that touched the ground since the last call.
    int takeFootfalls() { return std::exchange(footfalls_, 0); }

private:
    struct Gait {
        Ref<Animator> animator;
        Vector3 lastPosition;
        float speed = 0;       // metres per second over the ground, smoothed
        float phase = 0;       // radians of the stride cycle
        float airTime = 0;     // seconds off the ground
        float landTimer = 0;   // seconds of landing pose left
        float clock = 0;       // seconds posed, for breathing
        float sit = 0;         // 0 standing to 1 seated, eased in and out
        bool sitAsked = false; // kept while a cutscene has the controller
        bool seen = false;
        bool primed = false;
    };
    Gait& gaitOf(Animator& animator);
    std::vector<Gait> gaits_;
    int footfalls_ = 0;
};

} // namespace platform::desktop
