#pragma once

#include "core/IUpdateOptimizer.h"
#include "core/Instance.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Task.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>

namespace AS {

// The gameplay HUD: fades the on-screen controls, takes control from the player while something
// else has the player's attention, shows the mission and pause panels, applies the sound setting,
// adjusts the level index for replaying or going on, and loads scenes behind a loading screen.
class UIManager : public platform::Component,
                  public LookedUpInstance<UIManager>,
                  public IUpdateOptimizer {
public:
    bool InitFromGameManager = true;
    platform::Ref<platform::Button> ActionButton;
    platform::Ref<platform::CanvasGroup> ControlsGroup;
    platform::Ref<platform::GameObject> MissionCompletePanel;
    platform::Ref<platform::GameObject> MissionFailedPanel;
    platform::Ref<platform::GameObject> Loading;
    platform::Ref<platform::Slider> LoadingSlider;
    platform::Ref<platform::Text> LoadingText;
    std::shared_ptr<platform::SceneOperation> operation; // the load started by LoadScene
    bool isFocus = false;
    platform::Ref<platform::GameObject> pause_panel;
    platform::Ref<platform::GameObject> button_click_sound;
    platform::Ref<platform::GameObject> background_sound;
    platform::Ref<platform::AudioSource> com; // the mission-complete sound

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void Init();
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
    void HudFader();
    // Focus(false) while a mission or pause panel is up keeps the controls off; they come back
    // in the first tick after the panel has closed.
    void Focus(bool focus);
    bool panelUp() const; // the mission-complete, mission-failed or pause panel is up
    void sound();
    void pause();
    void MissionComplete(int Coins = 0);
    void MissionFailed();
    void Restart();
    void Next();
    void skiplevel();
    // Ignored while a load started here is still running, so a second press of a button cannot
    // load a scene twice.
    void LoadScene(const std::string& str);

private:
    platform::Task loading(std::string str);
    void setSoundObjects(bool on);

    bool heldByPanel_ = false; // a release of the focus waits for the panel to close
};

// What the loading screen shows for a load's reported progress: the bar's value (progress / 0.9,
// within [0, 1], since a load reports 0.9 until it activates) and that value as a percentage.
float loadingFraction(float progress);
std::string loadingPercentText(float fraction);

} // namespace AS
