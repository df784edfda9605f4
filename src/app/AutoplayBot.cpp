#include "app/AutoplayBot.h"

#include "app/Targets.h"
#include "character/ControllerInputManager.h"
#include "core/ActivityManager.h"
#include "core/GameManager.h"
#include "core/UIManager.h"
#include "frontend/level_selection_script.h"
#include "navigation/PathTarget.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Format.h"
#include "platform/navigation/NavMeshQueries.h"
#include "platform/ui/Click.h"
#include "platform/ui/Selectable.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace app {
namespace {

// A goal closer than this (flat metres) counts as reached: the bot stops and waits for the
// goal's trigger to offer something.
constexpr float kArrivalRadius = 0.6f;
// A path corner closer than this is passed; the bot heads for the next one.
constexpr float kCornerRadius = 0.3f;
// How long the HUD must have been up with no goal before the bot takes the skip button on a
// level that has offered nothing at all: the level's start event runs after the activity's
// delay (1 s in the shipped levels).
constexpr float kNoGoalWait = 3;
// Making less headway than this over kHeadwayWindow seconds while walking means something is in
// the way: the bot jumps.
constexpr float kHeadwayMetres = 0.2f;
constexpr float kHeadwayWindow = 1.5f;
// Stick values are written to the transcript with three decimals; the bot uses the same values.
constexpr float kStickQuantum = 1000;

const char* const kMissionNext = "HUD/MissionCompletePanel/Next";
const char* const kMissionHome = "HUD/MissionCompletePanel/Home";
const char* const kMissionRetry = "HUD/MissionFailedPanel/Retry";
const char* const kDialogueContinue = "HUD/DialogueBox/Continue";
const char* const kCutsceneSkip = "HUD/CutsceneSkip";
const char* const kActionButton = "HUD/Controls/ActionButton";
const char* const kSkipButton = "HUD/Controls/SkipButton";
const char* const kMenuPlay = "Canvas/Play";
// Buttons of a level's own HUD, pressed like the action button whenever a touch reaches them.
const char* const kTelevisionNextChannel = "Activities/Television/TelevisionHud/NextChannel";

bool sceneLoaded(std::string_view name) {
    for (const auto& s : platform::engine().scenes().loaded())
        if (s->name() == name) return true;
    return false;
}

const platform::Selectable* control(const std::string& path) {
    platform::GameObject* go = findTarget(path);
    return go ? go->getComponent<platform::Selectable>() : nullptr;
}

// Whether a touch on the control would reach it now.
bool offered(const std::string& path) {
    const platform::Selectable* c = control(path);
    return c && platform::ui::refusalOf(*c).empty();
}

platform::Transform* playerTransform() {
    if (AS::GameManager* gm = AS::GameManager::Instance())
        if (platform::Animator* player = gm->Player.get()) return &player->transform();
    return nullptr;
}

float quantise(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", std::round(value * kStickQuantum) / kStickQuantum);
    return static_cast<float>(std::strtod(buf, nullptr));
}

platform::Vector3 flat(platform::Vector3 v) {
    v.y = 0;
    return v;
}

} // namespace

AutoplayBot::AutoplayBot(platform::Engine& engine, AutoplayPlan plan)
    : engine_(engine), plan_(plan), nextLevel_(plan.firstLevel) {
    system_ = engine_.addSystem(platform::FramePhase::Input, [this] { onFrame(); });
}

AutoplayBot::~AutoplayBot() {
    engine_.removeSystem(system_);
}

float AutoplayBot::now() const {
    return static_cast<float>(engine_.time().unscaledTime);
}

int AutoplayBot::frame() const {
    return engine_.time().frameCount - 1;
}

void AutoplayBot::progress(const std::string& line) {
    std::fprintf(plan_.progress, "[autoplay] %s\n", line.c_str());
}

void AutoplayBot::fail(const std::string& why) {
    failure_ = why;
    stick(0, 0);
}

void AutoplayBot::stick(float h, float v) {
    h = quantise(h);
    v = quantise(v);
    auto& input = engine_.service<platform::InputSystem>();
    for (auto [axis, value, last] :
         {std::tuple{"Horizontal", h, &h_}, std::tuple{"Vertical", v, &v_}}) {
        if (value == *last) continue;
        *last = value;
        input.setAxis(axis, value, platform::InputSource::Scenario);
        if (plan_.transcript)
            std::fprintf(plan_.transcript, "{\"frame\": %d, \"axis\": \"%s\", \"value\": %.3f}\n",
                         frame(), axis, value);
    }
}

void AutoplayBot::press(const std::string& button) {
    engine_.service<platform::InputSystem>().pressButton(button);
    if (plan_.transcript)
        std::fprintf(plan_.transcript, "{\"frame\": %d, \"button\": \"%s\"}\n", frame(),
                     button.c_str());
}

bool AutoplayBot::clickIfOffered(const std::string& path) {
    if (!offered(path)) return false;
    if (plan_.transcript)
        std::fprintf(plan_.transcript, "{\"frame\": %d, \"click\": \"%s\"}\n", frame(),
                     path.c_str());
    platform::ui::click(path);
    return true;
}

void AutoplayBot::onFrame() {
    if (finished_ || failed()) return;
    act();
    if (finished_ || failed()) {
        stick(0, 0);
        if (plan_.transcript)
            std::fprintf(plan_.transcript, "{\"frame\": %d, \"quit\": true}\n", frame() + 1);
        return;
    }
    if (now() - stepSince_ > plan_.levelTimeLimit) {
        std::string where = "nowhere (no player)";
        if (const platform::Transform* p = playerTransform())
            where = platform::toString(p->position());
        fail("level " + std::to_string(nextLevel_) + " not finished within " +
             platform::formatFloat(plan_.levelTimeLimit) + " s simulated: stuck " + step_ +
             ", the player at " + where);
    }
}

void AutoplayBot::act() {
    if (homeTaken_) {
        step_ = "going back to the main menu";
        if (sceneLoaded("MainMenu")) finished_ = true;
        return;
    }
    if (sceneLoaded("Controller")) return inLevel();
    stick(0, 0);
    const char* menu = sceneLoaded("LevelSelection") ? "LevelSelection"
                       : sceneLoaded("MainMenu")     ? "MainMenu"
                                                     : "";
    if (menu != menuSeen_) {
        // A menu is pressed from its second frame on, once it has been drawn: in its first
        // frame its scripts have not started, and the level selection's start would undo the
        // level chosen.
        menuSeen_ = menu;
        step_ = "waiting for the menu to show";
        return;
    }
    if (menuSeen_ == "LevelSelection") {
        chooseLevel();
    } else if (menuSeen_ == "MainMenu") {
        step_ = "pressing Play in the main menu";
        clickIfOffered(kMenuPlay);
    } else {
        step_ = "waiting for the splash screen";
    }
}

void AutoplayBot::chooseLevel() {
    const std::string path = "Canvas/Levels/Level" + std::to_string(nextLevel_);
    step_ = "choosing level " + std::to_string(nextLevel_);
    const platform::Selectable* button = control(path);
    if (button && !button->isInteractable() && button->gameObject().activeInHierarchy()) {
        fail("level " + std::to_string(nextLevel_) +
             " is locked in this data folder; play the levels before it first (--levels 1-" +
             std::to_string(plan_.lastLevel) + ") or use a data folder where it is unlocked");
        return;
    }
    clickIfOffered(path);
}

void AutoplayBot::inLevel() {
    AS::UIManager* ui = AS::UIManager::Instance();
    AS::ActivityManager* manager = AS::ActivityManager::Instance();
    AS::Activity* activity = manager ? manager->currentActivity.get() : nullptr;
    if (activity && activity->gameObject().activeSelf() && activity_.get() != activity) {
        activity_ = activity;
        levelStartedAt_ = now();
        panelSeen_ = false;
        levelOffered_ = false;
        runOn_ = false;
        progress("level " + std::to_string(level_selection_script::level + 1) + " (" +
                 activity->gameObject().name() + ") started at frame " + std::to_string(frame()));
    }

    const bool won = ui && ui->MissionCompletePanel && ui->MissionCompletePanel->activeSelf();
    if (won && !panelSeen_) {
        panelSeen_ = true;
        ++completed_;
        progress("level " + std::to_string(nextLevel_) + " completed in " +
                 platform::formatFloat(now() - levelStartedAt_) + " s simulated (frame " +
                 std::to_string(frame()) + ")");
        ++nextLevel_;
        stepSince_ = now();
    }
    if (won) {
        stick(0, 0);
        const bool last = nextLevel_ > plan_.lastLevel;
        step_ = last ? "taking Home on the mission-complete panel"
                     : "taking Next on the mission-complete panel";
        if (clickIfOffered(last ? kMissionHome : kMissionNext) && last) homeTaken_ = true;
        return;
    }
    if (pressFirstOffered()) {
        levelOffered_ = true;
        return;
    }

    if (const PathTarget* goal = platform::findObjectOfType<PathTarget>()) {
        levelOffered_ = true;
        walkTo(goal->gameObject());
        return;
    }
    stick(0, 0);
    if (levelStartedAt_ < 0 || !activity_) {
        step_ = "waiting for the level to start";
        return;
    }
    if (!offered(kSkipButton)) {
        step_ = "waiting for the HUD";
        return;
    }
    if (levelOffered_) {
        step_ = "waiting for the level's next step (no goal or button offered)";
        return;
    }
    step_ = "waiting for a goal (none offered yet)";
    if (now() - levelStartedAt_ >= kNoGoalWait) {
        step_ = "skipping the level: it offers no goal";
        clickIfOffered(kSkipButton);
    }
}

bool AutoplayBot::pressFirstOffered() {
    struct Offer {
        const char* path;
        const char* step;
    };
    static constexpr Offer kOffers[] = {
        {kMissionRetry, "taking Retry on the mission-failed panel"},
        {kDialogueContinue, "advancing the dialogue"},
        {kCutsceneSkip, "skipping the cutscene"},
        {kActionButton, "pressing the action button"},
        {kTelevisionNextChannel, "tuning the television to the next channel"},
    };
    for (const Offer& o : kOffers)
        if (offered(o.path)) {
            stick(0, 0);
            step_ = o.step;
            clickIfOffered(o.path);
            return true;
        }
    return false;
}

void AutoplayBot::walkTo(const platform::GameObject& goal) {
    platform::Transform* player = playerTransform();
    step_ = "walking to the goal \"" + goal.name() + "\"";
    if (!player) return stick(0, 0);
    const platform::Vector3 from = player->position();
    const platform::Vector3 to = goal.transform().position();
    if (flat(to - from).magnitude() < kArrivalRadius) {
        step_ = "at the goal \"" + goal.name() + "\", waiting for it to offer something";
        return stick(0, 0);
    }
    platform::Vector3 aim = to;
    platform::NavMeshPath path;
    if (platform::calculatePath(from, to, path))
        for (const platform::Vector3& corner : path.corners)
            if (flat(corner - from).magnitude() > kCornerRadius) {
                aim = corner;
                break;
            }
    const platform::Vector3 dir = flat(aim - from).normalized();

    // Stick input is relative to the camera, as the player sees it.
    platform::Vector3 forward = platform::Vector3::forward;
    platform::Vector3 right = platform::Vector3::right;
    if (AS::GameManager* gm = AS::GameManager::Instance())
        if (AS::ControllerInputManager* c = gm->Controller.get())
            if (const platform::Transform* cam = c->m_Cam.get()) {
                forward = flat(cam->forward()).normalized();
                right = flat(cam->right()).normalized();
            }
    if (!runOn_) {
        press("Run");
        runOn_ = true;
    }
    stick(platform::Vector3::dot(dir, right), platform::Vector3::dot(dir, forward));

    if (now() - lastProgressAt_ > kHeadwayWindow) {
        if (flat(from - lastPos_).magnitude() < kHeadwayMetres) press("Jump");
        lastPos_ = from;
        lastProgressAt_ = now();
    }
}

} // namespace app
