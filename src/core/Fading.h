#pragma once

#include "core/Instance.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/Task.h"
#include "platform/ui/CanvasGroup.h"

#include <array>
#include <cstdint>

namespace AS {

// The direction of a fade; the value is the alpha at which it ends.
enum class FadingMode : std::int32_t { FadeOut = 0, FadeIn = 1 };

constexpr auto describe(FadingMode) {
    return std::array{platform::EnumName<FadingMode>{"FadeOut", FadingMode::FadeOut},
                      platform::EnumName<FadingMode>{"FadeIn", FadingMode::FadeIn}};
}

// The gameplay scene's full-screen fader: drives the alpha of a covering canvas group, blocks
// touches while a fade runs and invokes OnFadeEnd when it ends.
class Fading : public platform::Component, public LookedUpInstance<Fading> {
public:
    bool InitFromGameManager = true;
    platform::Ref<platform::CanvasGroup> Fader;
    bool FadeOutOnLoad = false;
    platform::SceneEvent OnFadeEnd;

    void Awake() override;
    void Start() override;

    void Init();
    // Replaces any running fade. A Speed that is not above 0 would never arrive: such a fade
    // ends at once when its wait is over.
    void DoFading(FadingMode Mode, float Speed, float wait);
    void DoFadingDo();

private:
    platform::Task fade(FadingMode Mode, float Speed, float wait);
};

// Lets a scene event ask the fader for a fade with settings of its own.
class FadeCall : public platform::Component {
public:
    FadingMode Mode = FadingMode::FadeOut;
    float Speed = 1; // alpha units per second of scaled game time
    float wait = 1;  // seconds the start alpha is held

    void Fade();
};

void registerFadingTypes();

} // namespace AS
