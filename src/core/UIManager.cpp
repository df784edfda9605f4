#include "core/UIManager.h"

#include "character/ControllerInputManager.h"
#include "core/ActivityManager.h"
#include "core/GameConstants.h"
#include "core/GameManager.h"
#include "frontend/level_selection_script.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

#include <cmath>

namespace AS {
namespace {

constexpr int kMissionReward = 500;

void setActive(const platform::Ref<platform::GameObject>& object, bool value) {
    if (platform::GameObject* go = object.get()) go->SetActive(value);
}

using game::soundIsOff;

} // namespace

void UIManager::Awake() {
    claimInstance(*this);
    RegisterForInit(*this);
}

void UIManager::OnEnable() {
    AddUpdate();
    sound();
}

void UIManager::Start() {
    InitIfNotFromGameManager(*this);
}

void UIManager::OnDisable() {
    RemoveUpdate();
}

void UIManager::Init() {
    if (platform::CanvasGroup* group = ControlsGroup.get()) group->setAlpha(0);
    if (platform::Button* button = ActionButton.get()) button->gameObject().SetActive(false);
}

void UIManager::AddUpdate() {
    AddToTickList(*this);
}

void UIManager::RemoveUpdate() {
    RemoveFromTickList(*this);
}

void UIManager::TickUpdate() {
    if (heldByPanel_ && !panelUp()) Focus(false);
    HudFader();
}

void UIManager::HudFader() {
    platform::CanvasGroup* group = ControlsGroup.get();
    if (!group) return;
    const float target = isFocus ? 0.f : 1.f;
    group->setAlpha(
        platform::Mathf::moveTowards(group->alpha(), target, platform::Time::deltaTime()));
}

bool UIManager::panelUp() const {
    for (const auto* panel : {&MissionCompletePanel, &MissionFailedPanel, &pause_panel})
        if (const platform::GameObject* go = panel->get(); go && go->activeSelf()) return true;
    return false;
}

void UIManager::Focus(bool focus) {
    heldByPanel_ = !focus && panelUp();
    if (heldByPanel_) focus = true;
    isFocus = focus;
    if (GameManager* gm = GameManager::Instance())
        if (ControllerInputManager* controller = gm->Controller.get())
            controller->CanControl = !focus;
    if (platform::CanvasGroup* group = ControlsGroup.get()) group->blocksRaycasts = !focus;
}

void UIManager::setSoundObjects(bool on) {
    setActive(button_click_sound, on);
    setActive(background_sound, on);
}

void UIManager::sound() {
    setSoundObjects(!soundIsOff());
}

void UIManager::pause() {
    setActive(pause_panel, true);
    setSoundObjects(false);
    if (GameManager* gm = GameManager::Instance()) gm->Ads();
}

void UIManager::MissionComplete(int /*Coins*/) {
    setActive(MissionCompletePanel, true);
    setSoundObjects(false);
    // The jingle keeps to the player's sound setting like every other sound of the scene.
    if (platform::AudioSource* source = com.get(); source && !soundIsOff()) source->play();
    platform::Settings& settings = platform::engine().settings();
    settings.setInt(game::kCoinKey, settings.getInt(game::kCoinKey) + kMissionReward);
    Focus(true);
}

void UIManager::MissionFailed() {
    setActive(MissionFailedPanel, true);
    setSoundObjects(false);
    Focus(true);
}

void UIManager::Restart() {
    // Never below the first level, whatever the wiring that led here.
    if (ActivityManager::check)
        ActivityManager::check = false;
    else if (level_selection_script::level > 0)
        level_selection_script::level -= 1;
}

void UIManager::Next() {
    if (level_selection_script::level == game::kLastLevelIndex && ActivityManager::check) {
        level_selection_script::level = platform::engine().random().range(1, 3);
        ActivityManager::check = false;
    }
}

void UIManager::skiplevel() {
    if (ActivityManager* manager = ActivityManager::Instance()) manager->CurrentActivityComplete();
}

void UIManager::LoadScene(const std::string& str) {
    if (operation && !operation->isDone()) {
        platform::logWarning("UIManager: \"" + str + "\" is not loaded: the scene \"" +
                             operation->sceneName() + "\" is loading already");
        return;
    }
    StartCoroutine(loading(str));
}

platform::Task UIManager::loading(std::string str) {
    platform::Time::setTimeScale(1);
    setActive(Loading, true);
    operation = platform::engine().scenes().loadSceneAsync(str, platform::LoadSceneMode::Single);
    const std::shared_ptr<platform::SceneOperation> op = operation;
    while (!op->isDone()) {
        const float p = loadingFraction(op->progress());
        if (platform::Slider* slider = LoadingSlider.get()) slider->setValue(p);
        if (platform::Text* text = LoadingText.get()) text->setText(loadingPercentText(p));
        co_await platform::NextFrame{};
    }
    // A scene that cannot be loaded (its error is logged) leaves the player here, not behind a
    // loading screen that never ends.
    if (op->failed()) setActive(Loading, false);
}

float loadingFraction(float progress) {
    return platform::Mathf::clamp(progress / 0.9f, 0.f, 1.f);
}

std::string loadingPercentText(float fraction) {
    return std::to_string(std::lround(fraction * 100)) + "%";
}

} // namespace AS
