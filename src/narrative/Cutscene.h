#pragma once

// The game's glue around the timeline player: binding the "Player" and "Camera" outputs,
// switching the characters and the HUD between gameplay and cutscene, the skip button, and the
// start and end events (a cutscene lasts while its TimelineEvents is enabled). Game code.

#include "core/Instance.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"
#include "platform/ik/FootGrounder.h"
#include "platform/ik/LookAtIK.h"
#include "platform/timeline/PlayableDirector.h"
#include "platform/ui/Button.h"

#include <memory>
#include <vector>

class TimelineHandler;

namespace AS {

class TimelineManager : public platform::Component, public StoredInstance<TimelineManager> {
public:
    bool InitFromGameManager = true;
    platform::Ref<platform::Button> SkipButton;
    platform::Ref<platform::PlayableDirector> playableDirector;
    bool IsTimelinePlaying = false;
    platform::Ref<TimelineHandler> Player;
    platform::Ref<platform::LookAtIK> LIK;

    void Awake() override;
    void Start() override;
    void Init();
    void PlayFromTimelines(platform::PlayableDirector* m_Director);
    void isTimeLine(bool status);
    void SkipButtonHandler(bool skiable);
    // Jumps the current player to its duration less 0.1 s, so its end still plays.
    void SkipCutscene();
};

class TimelineController : public platform::Component {
public:
    bool SetPlayer = true;
    platform::Ref<platform::PlayableDirector> playableDirector;

    void Play();
    void PlayerSet();
};

class TimelineEvents : public platform::Component {
public:
    bool SkipAble = false;
    platform::Ref<platform::GameObject> Cameras;
    std::vector<platform::Ref<TimelineHandler>> OtherCharacters;
    platform::SceneEvent OnTimelineStart;
    platform::SceneEvent OnTimelineEnd;

    void OnEnable() override;
    void OnDisable() override;

private:
    // The start (true) or the end of the cutscene, in the same steps either way.
    void mark(bool start);
};

} // namespace AS

// On a character's root: hands the model to the timeline and back, restoring the controller
// asset and foot grounding, and keeps the root with the model after animation.
class TimelineHandler : public platform::Component {
public:
    platform::Ref<platform::Animator> m_Character;
    std::shared_ptr<const platform::AnimatorController> AnimatorController;
    platform::Ref<platform::Animator> m_Animator;
    platform::Ref<platform::FootGrounder> m_Grounder;
    platform::Ref<AS::TimelineManager> m_TimelineManager;
    bool isInit = false;

    void Init();
    void IsTimeLine(bool timeline);
    void LateUpdate() override;
};
