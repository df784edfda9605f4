#pragma once

// The shipped level scene "House" with the gameplay scene next to it, started at one level, and
// the autoplay bot to play it as a player would. For the tests of levels 3 to 5.

#include "app/AutoplayBot.h"
#include "core/ActivityManager.h"
#include "core/GameManager.h"
#include "core/UIManager.h"
#include "frontend/level_selection_script.h"
#include "narrative/DialogueManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Click.h"
#include "platform/ui/Selectable.h"
#include "support/GameFixture.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace levelplay {

class HouseLevel : public qmtest::GameFixture {
protected:
    // Loads "House" at `level` (1-based) and runs until that level's activity is on and the
    // screen takes touches (the loading cover and the fade from black are gone).
    void start(int level) {
        level_selection_script::level = level - 1;
        ASSERT_TRUE(engine->scenes().loadNow("House").ok());
        for (int i = 0; i < 600 && !running(); ++i)
            frames(1);
        ASSERT_TRUE(running()) << "level " << level << " never started";
        house = engine->scenes().getSceneByName("House");
        controller = engine->scenes().getSceneByName("Controller");
        const auto* skip =
            controller->find("HUD/Controls/SkipButton")->getComponent<platform::Selectable>();
        // Nothing covers the HUD any more (a level may have taken its controls meanwhile).
        const auto covered = [&] {
            return platform::ui::refusalOf(*skip).find("covered") != std::string::npos;
        };
        for (int i = 0; i < 600 && covered(); ++i)
            frames(1);
        ASSERT_FALSE(covered()) << platform::ui::refusalOf(*skip);
    }
    bool running() const {
        AS::ActivityManager* m = AS::ActivityManager::Instance();
        return m && m->currentActivity && m->currentActivity->gameObject().activeSelf();
    }
    bool won() const {
        AS::UIManager* ui = AS::UIManager::Instance();
        return ui && ui->MissionCompletePanel && ui->MissionCompletePanel->activeSelf();
    }
    platform::GameObject& object(const std::string& path) const {
        platform::GameObject* go = house->find(path);
        EXPECT_NE(go, nullptr) << path;
        return *go;
    }
    template <class T> T& get(const std::string& path) const {
        T* c = object(path).getComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    platform::Transform& player() const { return AS::GameManager::Instance()->Player->transform(); }
    // The lines of the conversations shown, in order, each once.
    const std::vector<std::string>& linesSeen() const { return lines_; }

    // Lets the bot play the started level; `each` runs after every frame. Returns whether the
    // level was won within `limit` simulated seconds.
    bool play(int level, float limit, const std::function<void()>& each = {}) {
        sink_.reset(std::tmpfile());
        app::AutoplayBot bot(*engine, {.firstLevel = level,
                                       .lastLevel = level,
                                       .levelTimeLimit = limit,
                                       .progress = sink_.get(),
                                       .transcript = nullptr});
        for (int i = 0; i < static_cast<int>(limit * 60) && !won(); ++i) {
            frames(1);
            noteLine();
            if (each) each();
        }
        return won();
    }

    platform::Scene* house = nullptr;
    platform::Scene* controller = nullptr;

private:
    void noteLine() {
        AS::DialogueManager* talk = AS::DialogueManager::Instance();
        if (!talk || !talk->isDialoging) return;
        const auto& all = talk->currentDialogue.dialogue;
        if (all.empty()) return;
        if (all.front().sentences != conversation_) { // a new conversation (chained ones too)
            conversation_ = all.front().sentences;
            started_ = 0;
        }
        const std::size_t started = all.size() - talk->AllDialogues.size();
        for (; started_ < started; ++started_)
            lines_.push_back(all[started_].sentences);
    }

    struct Close {
        void operator()(std::FILE* f) const {
            if (f) std::fclose(f);
        }
    };
    std::unique_ptr<std::FILE, Close> sink_;
    std::vector<std::string> lines_;
    std::string conversation_; // the first line of the conversation on screen
    std::size_t started_ = 0;  // its lines started so far
};

} // namespace levelplay
