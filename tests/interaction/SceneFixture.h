#pragma once

// Game-component tests from scene text: a small scene is written, loaded and run, and its
// components are looked up by object path. Shared by the interaction, narrative and camera tests.

#include "character/ControllerInputManager.h"
#include "core/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/BoxCollider.h"
#include "support/GameFixture.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace qmtest {

class SceneFixture : public GameFixture {
protected:
    // Loads { "scene": "Scene<n>", "objects": [ <objects> ] } (a new scene each call, next to
    // those loaded before) and runs its first frame.
    void load(const std::string& objects) {
        const std::string name = "Scene" + std::to_string(++loads);
        const auto file = data.path() / (name + ".scene.json");
        std::ofstream(file) << R"({ "scene": ")" << name << R"(", "objects": [ )" << objects
                            << " ] }";
        auto r = engine->scenes().loadNow(file.string(), platform::LoadSceneMode::Additive);
        ASSERT_TRUE(r.ok()) << (r.errors.empty() ? std::string() : r.errors.front());
        story = r.scene;
        frames(1);
    }
    platform::GameObject* object(const char* path) const {
        platform::GameObject* go = story->find(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    template <class T> T* get(const char* path) const {
        platform::GameObject* go = object(path);
        return go ? go->getComponent<T>() : nullptr;
    }
    // An operation as a scene event calls it.
    static void call(platform::Component& target, const char* method, platform::Value arg = {}) {
        const platform::MethodInfo* m = target.type()->findMethod(method);
        ASSERT_NE(m, nullptr) << method;
        arg.kind = m->arg;
        m->invoke(target, arg);
    }
    // A collider with a tag, to enter and leave trigger volumes by hand.
    platform::Collider& tagged(const char* name, const char* tag) {
        platform::GameObject& go = engine->createGameObject(name);
        go.setTag(tag);
        return go.addComponent<platform::BoxCollider>();
    }
    int ticking(const platform::Object& o) const {
        AS::GameManager* gm = AS::GameManager::Instance();
        return gm ? gm->m_TickUpdate.count(o) : -1;
    }

    platform::Scene* story = nullptr; // the last one loaded
    int loads = 0;
};

// A game manager whose player has an animator with the player's controller, the input manager
// and a humanoid behaviour, and a HUD manager with its action button and controls.
inline constexpr const char* kGameRig = R"(
  { "id": "gm", "name": "GameManager", "components": [ { "type": "AS.GameManager", "Player": { "ref": "player" } } ] },
  { "id": "player", "name": "Player", "tag": "Player", "components": [
      { "type": "Rigidbody", "isKinematic": true },
      { "type": "Animator", "runtimeAnimatorController": { "asset": "animators/Player.animator.json" } },
      { "type": "AS.ControllerInputManager" }, { "type": "AS.HumanoidBehavior", "CharacterName": "Sam" } ] },
  { "id": "hud", "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
      { "id": "controls", "name": "Controls", "components": [ { "type": "RectTransform" }, { "type": "CanvasGroup" } ],
        "children": [ { "id": "action", "name": "ActionButton", "components": [ { "type": "RectTransform" }, { "type": "Button" } ] } ] },
      { "id": "pause-panel", "name": "PausePanel", "active": false, "components": [ { "type": "RectTransform" } ] } ] },
  { "id": "ui", "name": "UIManager", "components": [ { "type": "AS.UIManager", "ActionButton": { "ref": "action" },
      "ControlsGroup": { "ref": "controls" }, "pause_panel": { "ref": "pause-panel" } } ] })";

} // namespace qmtest
