#include "platform/tween/Tween.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"

namespace platform {

void TweenAnimation::Start() {
    if (autoPlay) DORestart();
}

void TweenAnimation::DORestart() {
    elapsed_ = 0;
    playing_ = true;
    if (animationType == TweenType::Fade) {
        if (CanvasGroup* group = target ? target.get() : getComponent<CanvasGroup>()) {
            if (fromCurrent) fromAlpha = group->alpha();
            // A group on its way to being seen takes touches again.
            if (toAlpha > 0) group->blocksRaycasts = true;
        }
    } else if (fromCurrent) {
        from = animationType == TweenType::Scale ? transform().localScale()
                                                 : transform().localPosition();
    }
    apply(0);
    if (duration <= 0 && delay <= 0) DOComplete();
}

void TweenAnimation::DOComplete() {
    if (!playing_) return;
    playing_ = false;
    elapsed_ = delay + duration;
    apply(1);
}

void TweenAnimation::DORestartById(const std::string& tweenId) {
    restartTweensById(gameObject(), tweenId);
}

void TweenAnimation::Update() {
    if (!playing_) return;
    elapsed_ += Time::deltaTime();
    if (elapsed_ >= delay + duration) {
        DOComplete();
        return;
    }
    apply(elapsed_ <= delay || duration <= 0 ? 0 : (elapsed_ - delay) / duration);
}

void TweenAnimation::apply(float progress) {
    const float k = evaluateEase(easeType, progress);
    switch (animationType) {
    case TweenType::LocalMove:
        transform().setLocalPosition(Vector3::lerpUnclamped(from, to, k));
        break;
    case TweenType::Scale:
        transform().setLocalScale(Vector3::lerpUnclamped(from, to, k));
        break;
    case TweenType::Fade:
        if (CanvasGroup* group = target ? target.get() : getComponent<CanvasGroup>()) {
            group->setAlpha(fromAlpha + (toAlpha - fromAlpha) * k);
            // A panel faded out completely takes no touches, so its controls cannot be pressed.
            if (progress >= 1 && toAlpha <= 0) group->blocksRaycasts = false;
        }
        break;
    }
}

int restartTweensById(GameObject& object, std::string_view id) {
    int n = 0;
    for (TweenAnimation* t : object.getComponents<TweenAnimation>())
        if (t->id == id) {
            t->DORestart();
            ++n;
        }
    return n;
}

int completeTweens(GameObject& object) {
    int n = 0;
    for (TweenAnimation* t : object.getComponents<TweenAnimation>())
        if (t->isPlaying()) {
            t->DOComplete();
            ++n;
        }
    return n;
}

void registerTweenTypes() {
    registerType<TweenAnimation, Component>("TweenAnimation")
        .field("id", &TweenAnimation::id)
        .field("animationType", &TweenAnimation::animationType)
        .field("duration", &TweenAnimation::duration)
        .field("delay", &TweenAnimation::delay)
        .field("easeType", &TweenAnimation::easeType)
        .field("from", &TweenAnimation::from)
        .field("to", &TweenAnimation::to)
        .field("fromAlpha", &TweenAnimation::fromAlpha)
        .field("toAlpha", &TweenAnimation::toAlpha)
        .field("target", &TweenAnimation::target)
        .field("autoPlay", &TweenAnimation::autoPlay)
        .field("fromCurrent", &TweenAnimation::fromCurrent)
        .property("isPlaying", [](const TweenAnimation& t) { return t.isPlaying(); })
        .method("DORestart", &TweenAnimation::DORestart)
        .method("DOComplete", &TweenAnimation::DOComplete)
        .method("DORestartById", &TweenAnimation::DORestartById);
}

} // namespace platform
