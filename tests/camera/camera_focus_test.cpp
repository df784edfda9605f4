#include "camera/CameraFocus.h"
#include "camera/CameraManager.h"
#include "core/UIManager.h"
#include "interaction/SceneFixture.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The game rig with a brain, the orbit camera, the camera manager, a focus camera and a focus
// shot, and a mission panel.
const std::string kFocusScene = std::string(qmtest::kGameRig) + R"(,
  { "id": "brain", "name": "Main Camera", "components": [ { "type": "Camera" }, { "type": "CameraBrain" } ] },
  { "id": "orbit", "name": "Orbit", "components": [ { "type": "VirtualCamera", "m_Priority": 10 } ] },
  { "id": "cm", "name": "CameraManager", "components": [ { "type": "AS.CameraManager", "CameraBrain": { "ref": "brain" } } ] },
  { "id": "focus-cam", "name": "FocusCam", "components": [ { "type": "VirtualCamera", "m_Priority": 0 } ] },
  { "id": "shot", "name": "Shot", "components": [ { "type": "AS.CameraFocus", "VirtualCameraFocus": { "ref": "focus-cam" },
      "BlendModeStart": { "m_Style": "Linear", "m_Time": 1 }, "BlendModeEnd": { "m_Style": "EaseIn", "m_Time": 3 } } ] })";

class CameraFocusTest : public qmtest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        load(kFocusScene);
        focus = get<AS::CameraFocus>("Shot");
        cam = get<VirtualCamera>("FocusCam");
        brain = get<CameraBrain>("Main Camera");
        input = get<AS::ControllerInputManager>("Player");
        focus->On_VirtualCameraFocus_Start.AddListener([this] {
            events.push_back({"start", frame});
        });
        focus->On_VirtualCameraFocus_End.AddListener([this] { events.push_back({"end", frame}); });
    }
    // Runs frames, noting the frame in which the focus camera goes on and off.
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            const bool before = cam->gameObject().activeSelf();
            ++frame;
            frames(1);
            if (cam->gameObject().activeSelf() != before)
                events.push_back({before ? "off" : "on", frame});
        }
    }
    struct Event {
        std::string what;
        int frame;
        friend bool operator==(const Event&, const Event&) = default;
        friend void PrintTo(const Event& e, std::ostream* os) { *os << e.what << "@" << e.frame; }
    };
    AS::CameraFocus* focus = nullptr;
    VirtualCamera* cam = nullptr;
    CameraBrain* brain = nullptr;
    AS::ControllerInputManager* input = nullptr;
    std::vector<Event> events;
    int frame = 0;
};

TEST_F(CameraFocusTest, TheDefaultShotHoldsFiveSecondsAndATenth) {
    EXPECT_FALSE(cam->gameObject().activeSelf()) << "off until the focus";
    focus->Focus();
    run(400);
    // Zero-second waits end in the next frame; 5.1 s is 306 frames of 1/60 s.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], (Event{"on", 1}));
    EXPECT_EQ(events[1], (Event{"start", 2}));
    EXPECT_NEAR(events[2].frame - events[1].frame, 306, 1);
    EXPECT_EQ(events[2].what, "off");
    EXPECT_EQ(events[3], (Event{"end", events[2].frame + 1}));
    EXPECT_EQ(cam->m_Priority, 0);
    EXPECT_EQ(brain->m_DefaultBlend.m_Style, CameraBlendStyle::EaseIn) << "the end blend stays";
    EXPECT_TRUE(focus->gameObject().activeSelf());
}

TEST_F(CameraFocusTest, WhileOnTheFocusCameraIsLiveWithItsPriorityAndStartBlend) {
    focus->FollowPlayer = true;
    focus->LookAtPlayer = true;
    focus->Focus();
    run(3);
    EXPECT_EQ(cam->m_Priority, 11);
    EXPECT_EQ(brain->activeVirtualCamera(), cam);
    EXPECT_EQ(brain->m_DefaultBlend.m_Style, CameraBlendStyle::Linear);
    EXPECT_EQ(cam->m_Follow.get(), &object("Player")->transform());
    EXPECT_EQ(cam->m_LookAt.get(), &object("Player")->transform());
}

TEST_F(CameraFocusTest, TheControlFlagsDecideWhoSteersDuringAndAfter) {
    struct Case {
        bool off, on;
        bool during, after;
    };
    const Case cases[] = {
        {true, true, false, true}, {false, true, true, true}, {true, false, false, false}};
    for (const Case& c : cases) {
        input->CanControl = true;
        get<AS::UIManager>("UIManager")->Focus(false);
        focus->OffControls = c.off;
        focus->OnControls = c.on;
        focus->Focus();
        run(10);
        EXPECT_EQ(input->CanControl, c.during) << c.off << c.on;
        run(320);
        EXPECT_EQ(input->CanControl, c.after) << c.off << c.on;
        EXPECT_EQ(get<AS::UIManager>("UIManager")->isFocus, !c.on) << c.off << c.on;
    }
}

TEST_F(CameraFocusTest, AManualEndKeepsTheCameraUntilFocusEndWhichSwitchesTheObjectOff) {
    focus->EndManually = true;
    focus->Focus();
    run(400);
    EXPECT_TRUE(cam->gameObject().activeSelf());
    EXPECT_EQ(brain->m_DefaultBlend.m_Style, CameraBlendStyle::EaseIn) << "the end blend is set";
    EXPECT_FALSE(input->CanControl);
    focus->FocusEnd();
    EXPECT_FALSE(cam->gameObject().activeSelf());
    run(2);
    EXPECT_EQ(events.back().what, "end");
    EXPECT_TRUE(input->CanControl);
    EXPECT_FALSE(focus->gameObject().activeSelf()) << "DisableAtEnd";
}

TEST_F(CameraFocusTest, FocusEndWithoutAFocusStillEndsAndAppliesTheFlags) {
    focus->DisableAtEnd = false;
    focus->OnControls = false;
    focus->FocusEnd();
    run(2);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().what, "end");
    EXPECT_FALSE(input->CanControl);
    EXPECT_TRUE(focus->gameObject().activeSelf());
}

TEST_F(CameraFocusTest, AShotEndingWhileAMissionPanelIsUpLeavesTheControlsOff) {
    focus->Focus();
    run(10);
    object("HUD/PausePanel")->SetActive(true);
    run(320);
    EXPECT_EQ(events.back().what, "end");
    EXPECT_FALSE(input->CanControl);
    EXPECT_TRUE(get<AS::UIManager>("UIManager")->isFocus);
    object("HUD/PausePanel")->SetActive(false);
    run(1);
    EXPECT_TRUE(input->CanControl);
}

TEST_F(CameraFocusTest, SceneEventsCarryABlendAVectorAndAReference) {
    load(std::string(
        R"({ "id": "relay", "name": "Relay", "components": [ { "type": "EventTriggers", "OnStartEvent": [
        { "target": "cm", "type": "AS.CameraManager", "method": "BlendModeChange", "arg": { "m_Style": "HardOut", "m_Time": 0.75 } },
        { "target": "prop", "type": "Transform", "method": "position", "arg": [1, 2, 3] },
        { "target": "changer", "type": "AS.CameraUpdateChanger", "method": "ChangeCameraUpdateMode" } ] } ] },
      { "id": "prop", "name": "Prop" },
      { "id": "changer", "name": "Changer", "components": [ { "type": "AS.CameraUpdateChanger", "m_UpdateMethod": "ManualUpdate" } ] },
      { "id": "cm", "name": "CM2", "components": [ { "type": "AS.CameraManager", "CameraBrain": { "ref": "brain" } } ] },
      { "id": "brain", "name": "Brain2", "components": [ { "type": "Camera" }, { "type": "CameraBrain" } ] })"));
    auto* other = get<CameraBrain>("Brain2");
    EXPECT_EQ(other->m_DefaultBlend.m_Style, CameraBlendStyle::HardOut);
    EXPECT_FLOAT_EQ(other->m_DefaultBlend.m_Time, 0.75f);
    EXPECT_FLOAT_EQ(object("Prop")->transform().position().y, 2);
    EXPECT_EQ(brain->m_UpdateMethod, UpdateMethod::ManualUpdate)
        << "the changer goes through the manager";
}

class TargetBindingTest : public qmtest::SceneFixture {};

TEST_F(TargetBindingTest, BindsTheFirstFrameAGameManagerExists) {
    load(R"({ "id": "cam", "name": "Cam", "components": [ { "type": "VirtualCamera" },
        { "type": "AS.CameraTargetSetPlayer", "SetLookAt": false } ] })");
    auto* cam = get<VirtualCamera>("Cam");
    frames(5);
    EXPECT_EQ(cam->m_Follow.get(), nullptr);
    auto r = engine->scenes().loadNow(std::string(QM_SOURCE_DIR) + "/assets/demo/Story.scene.json",
                                      LoadSceneMode::Additive);
    ASSERT_TRUE(r.ok());
    frames(1);
    EXPECT_EQ(cam->m_Follow.get(), &r.scene->find("Player/Model")->transform());
    EXPECT_EQ(cam->m_LookAt.get(), nullptr);
}

} // namespace
