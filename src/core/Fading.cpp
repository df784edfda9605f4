#include "core/Fading.h"

#include "core/GameManager.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeBuilder.h"
#include "platform/math/Format.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Click.h"

namespace AS {

using platform::Mathf::approximately;
using platform::Mathf::moveTowards;

void Fading::Awake() {
    claimInstance(*this);
    RegisterForInit(*this);
}

void Fading::Start() {
    InitIfNotFromGameManager(*this);
}

void Fading::Init() {
    if (FadeOutOnLoad) DoFading(FadingMode::FadeOut, 1, 1);
}

void Fading::DoFading(FadingMode Mode, float Speed, float wait) {
    StopAllCoroutines();
    if (!Fader)
        platform::logWarning("Fading on " + platform::pathOf(gameObject()) +
                             " has no Fader: the fade runs without a cover");
    if (!(Speed > 0))
        platform::logWarning("Fading on " + platform::pathOf(gameObject()) + ": Speed " +
                             platform::formatFloat(Speed) +
                             " never reaches the end; the fade ends when its wait is over");
    StartCoroutine(fade(Mode, Speed, wait));
}

void Fading::DoFadingDo() {
    DoFading(FadingMode::FadeOut, 1, 1);
}

platform::Task Fading::fade(FadingMode Mode, float Speed, float wait) {
    // The cover is read back each frame, so a change made to it meanwhile is taken up; without
    // a cover the fade keeps its own alpha and still ends on time.
    float alpha = Mode == FadingMode::FadeOut ? 1.f : 0.f;
    auto current = [&] { return Fader ? Fader->alpha() : alpha; };
    auto apply = [&](float value) {
        alpha = value;
        if (Fader) Fader->setAlpha(value);
    };

    if (Fader) Fader->blocksRaycasts = true;
    apply(alpha);
    if (Fader) Fader->gameObject().SetActive(true);
    co_await platform::WaitForSeconds{wait};
    const float target = static_cast<float>(Mode);
    while (Speed > 0 && !approximately(current(), target)) {
        // A held clock (time scale 0) moves nothing, whatever the speed.
        const float dt = platform::Time::deltaTime();
        apply(moveTowards(current(), target, dt > 0 ? Speed * dt : 0.f));
        co_await platform::NextFrame{};
    }
    apply(target);
    if (Fader) Fader->blocksRaycasts = false;
    OnFadeEnd.Invoke();
}

void FadeCall::Fade() {
    if (Fading* fading = Fading::Instance()) fading->DoFading(Mode, Speed, wait);
}

void registerFadingTypes() {
    platform::registerType<Fading, platform::Component>("AS.Fading")
        .field("InitFromGameManager", &Fading::InitFromGameManager)
        .field("Fader", &Fading::Fader)
        .field("FadeOutOnLoad", &Fading::FadeOutOnLoad)
        .field("OnFadeEnd", &Fading::OnFadeEnd)
        .staticField("_Instance", &Fading::_Instance)
        .method("Init", &Fading::Init)
        .method("DoFadingDo", &Fading::DoFadingDo);

    platform::registerType<FadeCall, platform::Component>("AS.FadeCall")
        .field("Mode", &FadeCall::Mode)
        .field("Speed", &FadeCall::Speed)
        .field("wait", &FadeCall::wait)
        .method("Fade", &FadeCall::Fade);
}

} // namespace AS
