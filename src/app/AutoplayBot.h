#pragma once

// The autoplay bot: plays the game from the splash screen with only what a player has, the
// virtual sticks, the jump and run buttons and presses of visible buttons. App code; the
// autoplay command (AutoplayCommand.h) drives it.

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "platform/navigation/NavMeshPath.h"

#include <cstdio>
#include <string>
#include <vector>

class PathTarget;

namespace platform {
class Engine;
class GameObject;
class Selectable;
} // namespace platform

namespace app {

struct AutoplayPlan {
    int firstLevel = 1; // 1-based, as the level selection numbers them
    int lastLevel = 5;
    float levelTimeLimit = 600; // simulated seconds for reaching and finishing one level
    std::FILE* progress = stdout;
    std::FILE* transcript = nullptr; // the bot's inputs as a scenario (JSON Lines), or none
    bool quitWhenDone = false;       // ask the engine to quit once finished or failed (window)
};

// Each frame, in the input phase, the bot looks at the screen and acts, in this order:
//   a button a player is asked to press (mission complete: Next, or Home after the last level;
//   mission failed: Retry; dialogue: Continue; cutscene: Skip; the action button; menus: Play
//   and the level's button);
//   otherwise, with a guidance goal (an active PathTarget), it walks there along the navigation
//   path, turning the way into stick input relative to the camera (running, jumping when it
//   makes no headway);
//   otherwise, on a level whose activity holds no goal at all (an empty shell), once its HUD has
//   been up for a while, the skip button; a level with goals is never skipped, and one between
//   two of its steps (a countdown, a fade) is waited for.
// Cost per frame in a level: a handful of cached button checks and a look at the level's goals; the
// navigation path is planned again only when the goal changes or moves, when the player gets
// control back (after a cutscene, a focus shot or a teleport) or when it makes no headway. Nothing
// is allocated per frame once warm. It finishes when the last requested level is won and the main
// menu is back, or fails when one level takes longer than levelTimeLimit, naming the step it was on
// and where the player stood.
class AutoplayBot {
public:
    AutoplayBot(platform::Engine& engine, AutoplayPlan plan);
    ~AutoplayBot();
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    bool finished() const { return finished_; }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    int levelsCompleted() const { return completed_; }
    int levelsRequested() const { return plan_.lastLevel - plan_.firstLevel + 1; }

private:
    void onFrame();
    void act();
    void inLevel();
    bool pressFirstOffered();
    void chooseLevel();
    const PathTarget* activeGoal();
    void walkTo(const platform::GameObject& goal);
    void plan(const platform::GameObject& goal, platform::Vector3 from);
    void stick(float h, float v);
    void press(const char* button);
    bool offered(int control);
    bool clickIfOffered(int control);
    bool clickIfOffered(const std::string& path); // menus: looked up by path each time
    void setStep(const char* step);
    void fail(const std::string& why);
    float now() const; // simulated seconds since the start
    int frame() const;
    void progress(const std::string& line);

    platform::Engine& engine_;
    AutoplayPlan plan_;
    int system_ = 0;
    int completed_ = 0;
    int nextLevel_; // 1-based, the level to be played next
    bool finished_ = false;
    bool homeTaken_ = false;
    std::string failure_;
    std::string step_ = "waiting for the splash screen";
    float stepSince_ = 0;       // when the current level's attempt started
    float levelStartedAt_ = -1; // when the current level's activity was seen running; -1: none
    platform::Ref<platform::Component> activity_; // the running activity seen last
    bool panelSeen_ = false;
    bool levelHasGoals_ = false; // the running activity holds a guidance goal, shown or not
    bool runOn_ = false;
    float h_ = 0, v_ = 0;
    platform::Vector3 lastPos_;
    float lastProgressAt_ = 0;
    // The level's buttons, looked up once per gameplay scene (see kControls in the .cpp).
    platform::Ref<platform::Selectable> controls_[8];
    platform::Ref<platform::Component> controlsOf_; // the UIManager they were looked up under
    std::string menu_;                              // the menu scene seen last, and since when
    float menuSince_ = 0;
    int lastClick_ = -1; // the control pressed last, and when
    float lastClickAt_ = 0;
    // Every guidance goal of the loaded scenes, shown or not, in scene order: looked for again
    // once a second (goals made at run time), checked for the shown one every frame.
    std::vector<platform::Ref<PathTarget>> goals_;
    float goalsFoundAt_ = -1;
    // The walk: the path to the goal it was planned for, and the next corner to head for.
    platform::NavMeshPath path_;
    std::size_t corner_ = 0;
    platform::Ref<platform::GameObject> pathGoal_;
    platform::Vector3 pathGoalAt_;
    bool replan_ = true;
    bool hadControl_ = false;
};

} // namespace app
