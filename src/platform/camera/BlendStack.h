#pragma once

// Internal to the camera rig: the blends a brain runs. Game code uses CameraBrain.

#include "platform/camera/CameraBlend.h"
#include "platform/camera/CameraState.h"
#include "platform/core/Object.h"

#include <array>

namespace platform {

class VirtualCameraBase;

// A camera in a blend and the pose it last had; the pose stays when the camera is switched off
// or destroyed, and a frozen pose has no camera at all.
struct BlendSource {
    Ref<VirtualCameraBase> camera;
    CameraState pose;
};

// What a brain shows, as a chain: a base source, then up to kMaxStages blends, each from all
// that comes before it (still evolving) to its own camera. Fixed storage: switching allocates
// only for a custom curve longer than any seen before, a frame never.
class BlendStack {
public:
    // Deeper chains freeze their oldest blend into a pose; six switches within one blend time are
    // already far beyond what a scene asks for.
    static constexpr int kMaxStages = 4;

    // Shows `camera` alone (none: nothing, until the next cut).
    void cut(VirtualCameraBase* camera);
    // Starts a blend from what is shown to `camera`. Back to the camera that the running single
    // blend leaves, that blend runs backwards instead, so it takes as long as it has run.
    // The newest blend's time starts at the next advance.
    void blendTo(VirtualCameraBase* camera, const CameraBlendDefinition& definition);

    bool blending() const { return count_ > 0; }
    bool contains(const VirtualCameraBase* camera) const;
    // The distinct cameras of the chain that are active and enabled, newest first; returns how
    // many were written.
    using Cameras = std::array<VirtualCameraBase*, kMaxStages + 1>;
    int activeCameras(Cameras& out) const;
    // Takes the state of every active camera of the chain as its pose.
    void readPoses();
    // Runs the blends on by dt; blends that have finished leave the chain.
    void advance(float dt);
    CameraState evaluate() const;
    // The newest camera's share of the output: 1 without a blend.
    float liveWeight() const;

private:
    struct Stage {
        BlendSource to;
        CameraBlendDefinition definition;
        float elapsed = 0;
        bool reversed = false; // time runs back towards the source
        bool fresh = true;     // started in this update: time runs from the next one
        float weight() const;
    };

    void freezeOldest();
    void dropStage(int i);

    BlendSource base_;
    std::array<Stage, kMaxStages> stages_{};
    int count_ = 0;
};

} // namespace platform
