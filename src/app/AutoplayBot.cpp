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
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Format.h"
#include "platform/navigation/NavMeshQueries.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Click.h"
#include "platform/ui/Selectable.h"

#include <cmath>
#include <string_view>

namespace app {
namespace {

// A goal closer than this (flat metres) counts as reached: the bot stops and waits for the
// goal's trigger to offer something.
constexpr float kArrivalRadius = 0.6f;
// A path corner closer than this is passed; the bot heads for the next one.
constexpr float kCornerRadius = 0.3f;
// How long the HUD must have been up before the bot takes the skip button on a level whose
// activity holds no goal at all (an empty shell).
constexpr float kNoGoalWait = 3;
// Making less headway than this over kHeadwayWindow seconds while walking means something is in
// the way: the bot jumps.
constexpr float kHeadwayMetres = 0.2f;
constexpr float kHeadwayWindow = 1.5f;
// A button still offered after the bot pressed it is pressed again only after this long: the
// cutscene's Skip stays up while the cutscene plays out its last tenth of a second, and a press
// on every frame would hold it there.
constexpr float kRepressWait = 0.5f;
// A menu is pressed only once it has been up this long, as a player's eye needs: a press in
// the frame a menu scene arrives would come before the menu's own start (which sets the level
// index and locks the level buttons), so the level chosen would be lost.
constexpr float kMenuSettle = 0.5f;
// How often the bot looks through the scenes for guidance goals again (a walk over every
// object, a thousand in the furnished house); in between it checks the goals it knows.
constexpr float kGoalSearchPeriod = 1;
// A goal that moved further than this since the path was planned gets a new path.
constexpr float kGoalMoved = 0.25f;
// Corners kept without reallocating; Detour's corridors in the house have a handful.
constexpr std::size_t kPathCapacity = 64;
// Stick values are written to the transcript with three decimals; the bot uses the same values.
constexpr float kStickQuantum = 1000;

// The gameplay scene's buttons the bot may press, in the order it looks at them.
enum BotControl {
    kMissionNext,
    kMissionHome,
    kMissionRetry,
    kDialogueContinue,
    kCutsceneSkip,
    kActionButton,
    kSkipButton,
    kTelevisionNextChannel, // a level's own HUD: level 5's tuner
    kControlCount
};
constexpr const char* kControlPaths[kControlCount] = {
    "HUD/MissionCompletePanel/Next",
    "HUD/MissionCompletePanel/Home",
    "HUD/MissionFailedPanel/Retry",
    "HUD/DialogueBox/Continue",
    "HUD/CutsceneSkip",
    "HUD/Controls/ActionButton",
    "HUD/Controls/SkipButton",
    "Activities/Television/TelevisionHud/NextChannel",
};
static_assert(kControlCount <= 8, "AutoplayBot::controls_ holds the controls");
const char* const kMenuPlay = "Canvas/Play";

bool sceneLoaded(std::string_view name) {
    for (const auto& s : platform::engine().scenes().loaded())
        if (s->name() == name) return true;
    return false;
}

const platform::Selectable* control(const std::string& path) {
    platform::GameObject* go = findTarget(path);
    return go ? go->getComponent<platform::Selectable>() : nullptr;
}

// Whether a touch would reach the control now. The usual refusals (switched off, locked, faded
// out by a group that takes no touches) are seen here without allocating, which the refusal's
// text and the kit's group walk do; the full test decides only for a control that passes them.
bool reachable(const platform::Selectable& c) {
    if (!c.gameObject().activeInHierarchy() || !c.interactable) return false;
    for (const platform::Transform* t = &c.transform(); t; t = t->parent())
        if (const auto* group = t->gameObject().getComponent<platform::CanvasGroup>()) {
            if (!group->blocksRaycasts || !group->interactable) return false;
            if (group->ignoreParentGroups) break;
        }
    return platform::ui::refusalOf(c).empty();
}

platform::Transform* playerTransform() {
    if (AS::GameManager* gm = AS::GameManager::Instance())
        if (platform::Animator* player = gm->Player.get()) return &player->transform();
    return nullptr;
}

// k / 1000 as the transcript's "%.3f" writes it and a replay reads it back: the division is
// correctly rounded, so this is the double nearest the printed decimal, as the parse gives.
float quantise(float value) {
    return static_cast<float>(std::round(static_cast<double>(value) * kStickQuantum) /
                              kStickQuantum);
}

// Every PathTarget at or below t, shown or not, in hierarchy order. Reads the hierarchy in place
// (the engine's object walk copies each list of children it visits).
void collectGoals(const platform::Transform& t, std::vector<platform::Ref<PathTarget>>& out) {
    if (PathTarget* goal = t.gameObject().getComponent<PathTarget>()) out.emplace_back(goal);
    for (const platform::Transform* child : t.children())
        collectGoals(*child, out);
}

platform::Vector3 flat(platform::Vector3 v) {
    v.y = 0;
    return v;
}

} // namespace

AutoplayBot::AutoplayBot(platform::Engine& engine, AutoplayPlan plan)
    : engine_(engine), plan_(plan), nextLevel_(plan.firstLevel) {
    path_.corners.reserve(kPathCapacity);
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

void AutoplayBot::setStep(const char* step) {
    if (step_ != step) step_ = step;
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

void AutoplayBot::press(const char* button) {
    engine_.service<platform::InputSystem>().pressButton(button);
    if (plan_.transcript)
        std::fprintf(plan_.transcript, "{\"frame\": %d, \"button\": \"%s\"}\n", frame(), button);
}

bool AutoplayBot::offered(int control) {
    AS::UIManager* ui = AS::UIManager::Instance();
    if (controlsOf_.get() != ui) {
        // A new gameplay scene: its buttons are looked up once.
        controlsOf_ = ui;
        for (int i = 0; i < kControlCount; ++i)
            controls_[i] = const_cast<platform::Selectable*>(app::control(kControlPaths[i]));
    }
    const platform::Selectable* c = controls_[control].get();
    return c && reachable(*c);
}

bool AutoplayBot::clickIfOffered(int control) {
    if (!offered(control)) return false;
    if (control == lastClick_ && now() - lastClickAt_ < kRepressWait) return true;
    lastClick_ = control;
    lastClickAt_ = now();
    if (plan_.transcript)
        std::fprintf(plan_.transcript, "{\"frame\": %d, \"click\": \"%s\"}\n", frame(),
                     kControlPaths[control]);
    platform::ui::click(kControlPaths[control]);
    return true;
}

bool AutoplayBot::clickIfOffered(const std::string& path) {
    const platform::Selectable* c = control(path);
    if (!c || !reachable(*c)) return false;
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
        if (plan_.quitWhenDone) engine_.quit();
        return;
    }
    if (now() - stepSince_ > plan_.levelTimeLimit) {
        std::string where = "nowhere (no player)";
        if (const platform::Transform* p = playerTransform())
            where = platform::toString(p->position());
        fail("level " + std::to_string(nextLevel_) + " not finished within " +
             platform::formatFloat(plan_.levelTimeLimit) + " s simulated: stuck " + step_ +
             ", the player at " + where);
        if (plan_.quitWhenDone) engine_.quit();
    }
}

void AutoplayBot::act() {
    if (homeTaken_) {
        setStep("going back to the main menu");
        if (sceneLoaded("MainMenu")) finished_ = true;
        return;
    }
    if (sceneLoaded("Controller")) {
        menu_.clear();
        return inLevel();
    }
    stick(0, 0);
    const auto& scenes = engine_.scenes().loaded();
    const std::string& menu = scenes.empty() ? menu_ : scenes.front()->name();
    if (menu != menu_) {
        menu_ = menu;
        menuSince_ = now();
    }
    if (now() - menuSince_ < kMenuSettle) return;
    if (sceneLoaded("LevelSelection")) {
        chooseLevel();
    } else if (sceneLoaded("MainMenu")) {
        setStep("pressing Play in the main menu");
        clickIfOffered(kMenuPlay);
    } else {
        setStep("waiting for the splash screen");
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
        levelHasGoals_ = !activity->gameObject().getComponentsInChildren<PathTarget>(true).empty();
        runOn_ = false;
        pathGoal_.reset();
        goalsFoundAt_ = -1;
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
        setStep(last ? "taking Home on the mission-complete panel"
                     : "taking Next on the mission-complete panel");
        if (clickIfOffered(last ? kMissionHome : kMissionNext) && last) homeTaken_ = true;
        return;
    }
    if (pressFirstOffered()) return;

    if (const PathTarget* goal = activeGoal()) {
        walkTo(goal->gameObject());
        return;
    }
    stick(0, 0);
    pathGoal_.reset();
    if (levelStartedAt_ < 0 || !activity_) {
        setStep("waiting for the level to start");
        return;
    }
    if (!offered(kSkipButton)) {
        setStep("waiting for the HUD");
        return;
    }
    if (levelHasGoals_) {
        setStep("waiting for the level's next step (no goal or button offered)");
        return;
    }
    setStep("waiting for a goal (the level has none)");
    if (now() - levelStartedAt_ >= kNoGoalWait && clickIfOffered(kSkipButton))
        progress("level " + std::to_string(nextLevel_) + " has no goals: skipped");
}

bool AutoplayBot::pressFirstOffered() {
    struct Offer {
        BotControl control;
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
        if (offered(o.control)) {
            stick(0, 0);
            setStep(o.step);
            clickIfOffered(o.control);
            return true;
        }
    return false;
}

const PathTarget* AutoplayBot::activeGoal() {
    if (goalsFoundAt_ < 0 || now() - goalsFoundAt_ >= kGoalSearchPeriod) {
        goalsFoundAt_ = now();
        goals_.clear();
        for (const auto& scene : engine_.scenes().loaded())
            for (platform::GameObject* root : scene->rootObjects())
                collectGoals(root->transform(), goals_);
    }
    for (const auto& goal : goals_)
        if (const PathTarget* t = goal.get(); t && t->gameObject().activeInHierarchy()) return t;
    return nullptr;
}

void AutoplayBot::plan(const platform::GameObject& goal, platform::Vector3 from) {
    pathGoal_ = const_cast<platform::GameObject*>(&goal);
    pathGoalAt_ = goal.transform().position();
    replan_ = false;
    corner_ = 0;
    if (!platform::calculatePath(from, pathGoalAt_, path_)) path_.corners.clear();
    step_ = "walking to the goal \"" + goal.name() + "\"";
}

void AutoplayBot::walkTo(const platform::GameObject& goal) {
    platform::Transform* player = playerTransform();
    if (!player) return stick(0, 0);
    const platform::Vector3 from = player->position();
    const platform::Vector3 to = goal.transform().position();

    // Control coming back (after a cutscene, a focus shot, a teleport) may find the player
    // somewhere else: plan afresh.
    bool control = false;
    if (AS::GameManager* gm = AS::GameManager::Instance())
        if (AS::ControllerInputManager* c = gm->Controller.get()) control = c->CanControl;
    if (control && !hadControl_) replan_ = true;
    hadControl_ = control;
    if (replan_ || pathGoal_.get() != &goal || flat(to - pathGoalAt_).magnitude() > kGoalMoved)
        plan(goal, from);

    if (flat(to - from).magnitude() < kArrivalRadius) {
        setStep("at the goal, waiting for it to offer something");
        return stick(0, 0);
    }
    while (corner_ < path_.corners.size() &&
           flat(path_.corners[corner_] - from).magnitude() <= kCornerRadius)
        ++corner_;
    const platform::Vector3 aim = corner_ < path_.corners.size() ? path_.corners[corner_] : to;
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
        if (control && flat(from - lastPos_).magnitude() < kHeadwayMetres) {
            press("Jump");
            replan_ = true;
        }
        lastPos_ = from;
        lastProgressAt_ = now();
    }
}

} // namespace app
