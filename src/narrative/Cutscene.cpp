/*
 * Moves the game into a cutscene and back out of it. TimelineController fills the director's
 * outputs and hands it to TimelineManager, which keeps it as the current one, plays it and ties
 * the skip button to it. The switch itself comes from TimelineEvents: being enabled or disabled
 * runs the same steps with true or false, first for the other characters and then for the manager,
 * which passes the state on to the player's TimelineHandler, the HUD and the camera. While the
 * manager's IsTimelinePlaying is set, each initialised handler moves its root to its model every
 * frame.
 */
#include "narrative/Cutscene.h"

#include "camera/CameraManager.h"
#include "character/CharacterController.h"
#include "core/GameManager.h"
#include "core/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace AS {
namespace {

// The single-precision 0.1 widened, as the skip has always computed it.
constexpr double kSkipLead = static_cast<double>(0.1f);

template <class T> T* inObjectOrChildren(platform::Component* c) {
    return c ? c->gameObject().getComponentInChildren<T>(true) : nullptr;
}

} // namespace

void TimelineManager::Awake() {
    claimInstance(*this);
    RegisterForInit(*this);
}

void TimelineManager::Start() {
    InitIfNotFromGameManager(*this);
}

// Player is emptied first, so a missing GameManager, player or handler leaves it empty rather than
// pointing at an earlier scene's character.
void TimelineManager::Init() {
    Player = {};
    if (GameManager* gm = GameManager::Instance())
        if (platform::Animator* player = gm->Player.get())
            Player = player->getComponent<TimelineHandler>();
    LIK = inObjectOrChildren<platform::LookAtIK>(Player.get());
    SkipButtonHandler(false);
}

// The director is stored before the null check, so passing null forgets the current one, and later
// skips and state changes then have no director to act on.
void TimelineManager::PlayFromTimelines(platform::PlayableDirector* m_Director) {
    playableDirector = m_Director;
    if (!m_Director) return;
    // isTimeLine(false) switches the director's object off at the end of a cutscene, so a replay
    // has to switch it on again before Play.
    m_Director->gameObject().SetActive(true);
    m_Director->Play();
    if (platform::Button* skip = SkipButton.get()) {
        // Without this, each played timeline would add one more skip call to the same button.
        skip->onClick.RemoveAllListeners();
        // The listener keeps a Ref and checks it on the click, because the button may still be
        // there after the manager has gone.
        skip->onClick.AddListener([self = platform::Ref<TimelineManager>(this)] {
            if (TimelineManager* m = self.get()) m->SkipCutscene();
        });
    }
}

void TimelineManager::isTimeLine(bool status) {
    IsTimelinePlaying = status;
    if (platform::PlayableDirector* director = playableDirector.get())
        director->gameObject().SetActive(status);
    LIK = inObjectOrChildren<platform::LookAtIK>(Player.get());
    if (platform::LookAtIK* ik = LIK.get()) ik->setEnabled(!status);
    if (TimelineHandler* handler = Player.get()) handler->IsTimeLine(status);
    if (UIManager* ui = UIManager::Instance()) ui->Focus(status);
    // The end asks for FixedUpdate outright; the mode in force before the cutscene is not
    // remembered.
    if (CameraManager* cm = CameraManager::Instance())
        cm->ChangeCameraUpdateMode(status ? platform::UpdateMethod::SmartUpdate
                                          : platform::UpdateMethod::FixedUpdate);
}

void TimelineManager::SkipButtonHandler(bool skiable) {
    if (platform::Button* skip = SkipButton.get()) skip->gameObject().SetActive(skiable);
}

// Only the time is moved: a 12 s cutscene goes to about 11.9 s. The return to gameplay is not made
// here; it still comes through TimelineEvents when that is disabled.
void TimelineManager::SkipCutscene() {
    if (platform::PlayableDirector* director = playableDirector.get())
        director->setTime(director->duration() - kSkipLead);
}

void TimelineController::Play() {
    // Binding comes before playing, so the timeline starts with its outputs filled. With SetPlayer
    // off, the director keeps the bindings it already has.
    if (SetPlayer) PlayerSet();
    if (TimelineManager* manager = TimelineManager::Instance())
        manager->PlayFromTimelines(playableDirector.get());
}

// Finds the player's model through the motor on the player animator's object, and the brain
// through the camera manager. If either lookup fails, null is passed as the binding for that
// output. Names must match exactly, and outputs with other names are left as they are.
void TimelineController::PlayerSet() {
    platform::PlayableDirector* director = playableDirector.get();
    if (!director) return;
    platform::Animator* model = nullptr;
    if (GameManager* gm = GameManager::Instance())
        if (platform::Animator* player = gm->Player.get())
            if (auto* motor = player->getComponent<CharacterController>())
                model = motor->m_Character.get();
    platform::CameraBrain* brain = nullptr;
    if (CameraManager* cm = CameraManager::Instance()) brain = cm->CameraBrain.get();
    for (const std::string& stream : director->outputs()) {
        if (stream == "Player")
            director->SetGenericBinding(stream, model);
        else if (stream == "Camera")
            director->SetGenericBinding(stream, brain);
    }
}

void TimelineEvents::OnEnable() {
    mark(true);
}

void TimelineEvents::OnDisable() {
    mark(false);
}

// The scene event fires last, so its listeners find the characters, HUD and camera already
// switched.
void TimelineEvents::mark(bool start) {
    if (platform::GameObject* cameras = Cameras.get()) cameras->SetActive(start);
    for (const auto& handler : OtherCharacters)
        if (TimelineHandler* h = handler.get()) h->IsTimeLine(start);
    if (TimelineManager* manager = TimelineManager::Instance()) {
        // At the end start is false, which hides the button whatever SkipAble says.
        manager->SkipButtonHandler(start && SkipAble);
        manager->isTimeLine(start);
    }
    (start ? OnTimelineStart : OnTimelineEnd).Invoke();
}

} // namespace AS

// Has to run while the gameplay controller is still assigned: during a cutscene it would save the
// null that IsTimeLine put there, and the end would have nothing to restore.
void TimelineHandler::Init() {
    m_Animator = getComponent<platform::Animator>();
    if (platform::Animator* a = m_Animator.get()) AnimatorController = a->runtimeAnimatorController;
    m_Grounder = getComponent<platform::FootGrounder>();
    m_TimelineManager = AS::TimelineManager::Instance();
    isInit = true;
}

void TimelineHandler::IsTimeLine(bool timeline) {
    // Initialising on first use guarantees that the controller is saved before the next lines
    // clear it.
    if (!isInit) Init();
    if (platform::Animator* a = m_Animator.get())
        a->runtimeAnimatorController = timeline ? nullptr : AnimatorController;
    // The model (with its grounder) is detached while the timeline has it: the grounder found
    // before stays, so that it is switched on again at the end.
    if (auto* found = gameObject().getComponentInChildren<platform::FootGrounder>(true))
        m_Grounder = found;
    if (platform::FootGrounder* g = m_Grounder.get()) g->setEnabled(!timeline);
    platform::Animator* model = m_Character.get();
    if (!model) return;
    platform::Transform& t = model->transform();
    if (timeline && t.parent()) {
        t.setParent(nullptr, true);
        return;
    }
    // The root is off while the model is attached, so whatever reacts to being enabled finds the
    // model back in place. The root ends up active even if it was inactive before.
    gameObject().SetActive(false);
    t.setParent(&transform(), true);
    gameObject().SetActive(true);
}

void TimelineHandler::LateUpdate() {
    platform::Animator* model = m_Character.get();
    if (!isInit || !model) return;
    AS::TimelineManager* manager = AS::TimelineManager::Instance();
    platform::Transform& t = model->transform();
    if (manager && manager->IsTimelinePlaying) {
        // The root follows the model here, not the other way round. This relies on the model being
        // detached, since a child would be carried along by the root's own move.
        transform().setPositionAndRotation(t.position(), t.rotation());
    } else if (t.parent() != &transform()) {
        t.setLocalPosition(platform::Vector3::zero);
        platform::Quaternion q = t.localRotation();
        q.y = 0;
        t.setLocalRotation(q);
    }
}
