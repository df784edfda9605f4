#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <cstdint>
#include <string>

// The level selection screen: owns the current level index and offers the level buttons that the
// stored unlock counter "Activity" allows.
class level_selection_script : public platform::Component {
public:
    // The current level index (0 for the first level); it outlives the scenes.
    static inline std::int32_t level = 0;

    // Its children, in child order, are the buttons of level indices 0, 1, 2 ...
    platform::Ref<platform::GameObject> LevelParent;
    platform::Ref<platform::GameObject> background_sound;
    platform::Ref<platform::GameObject> button_click_sound;
    std::string back_; // the scene Back loads
    std::string next;  // the level scene, the same for every level
    platform::Ref<platform::GameObject> Loading;

    void Start() override;

    void sound();
    void button_unlock();
    void SetLevelIndex(int i);
    void LoadScene();
    void LoadingScene();
    void Back_LoadScene();
    void LoadingSceneback();
    void UNLOCK_BUTTON();
    void unlock_all_levels();
    void Analytic(const std::string& str);
};
