#pragma once

// Tween components: a timed change of the object's local position, local scale or canvas-group
// alpha, with an id so that several tweens on one object can be restarted together (the way
// a panel's open and close animations are set up in scene data). Include from game code.
//
// A tween advances in its own Update on scaled time, so a time scale of 0 holds it.

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/math/Vector3.h"
#include "platform/tween/Ease.h"
#include "platform/ui/CanvasGroup.h"

#include <array>
#include <string>
#include <string_view>

namespace platform {

enum class TweenType { LocalMove, Scale, Fade };

constexpr std::array<EnumName<TweenType>, 3> describe(TweenType) {
    return {{{"LocalMove", TweenType::LocalMove},
             {"Scale", TweenType::Scale},
             {"Fade", TweenType::Fade}}};
}

class TweenAnimation : public Component {
public:
    std::string id;
    TweenType animationType = TweenType::Fade;
    float duration = 1; // seconds; 0 or less jumps to the end value
    float delay = 0;    // seconds after a restart before the value starts to change
    Ease easeType = Ease::OutQuad;
    Vector3 from;        // LocalMove and Scale
    Vector3 to;          // LocalMove and Scale
    float fromAlpha = 0; // Fade
    float toAlpha = 1;   // Fade
    // Fade: the group faded; empty means the canvas group on this object.
    Ref<CanvasGroup> target;
    bool autoPlay = false; // restart when the object is first activated
    // Start from the value the object has when restarted instead of `from` / `fromAlpha`, so a
    // close tween restarted on a closed panel does not flash it open first.
    bool fromCurrent = false;

    // Jumps to the start value and plays from there (also when already playing).
    void DORestart();
    // Jumps to the end value and stops; does nothing when not playing.
    void DOComplete();
    // The same as DORestart on every tween of this object with that id.
    void DORestartById(const std::string& tweenId);

    bool isPlaying() const { return playing_; }
    float elapsed() const { return elapsed_; }

    void Start() override;
    void Update() override;

private:
    void apply(float progress);

    bool playing_ = false;
    float elapsed_ = 0;
};

// Restarts every tween on the object whose id equals `id`; returns how many.
int restartTweensById(GameObject& object, std::string_view id);
// Completes every playing tween on the object; returns how many were playing.
int completeTweens(GameObject& object);

void registerTweenTypes();

} // namespace platform
