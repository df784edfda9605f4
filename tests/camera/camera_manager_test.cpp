#include "app/Registration.h"
#include "camera/CameraManager.h"
#include "character/ControllerInputManager.h"
#include "core/GameManager.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gmock/gmock.h>

using namespace platform;
using AS::CameraManager;

namespace {

// The gameplay rig in miniature: a game manager whose player carries the input manager, the
// rendering camera with its brain, the orbit camera following the player and a shaker.
constexpr const char* kRig = R"({ "scene": "Rig", "objects": [
  { "id": "gm", "name": "GameManager",
    "components": [ { "type": "AS.GameManager", "Player": { "ref": "player" } } ] },
  { "id": "player", "name": "Player", "tag": "Player",
    "components": [ { "type": "Animator" }, { "type": "AS.ControllerInputManager" } ] },
  { "id": "brain", "name": "Main Camera", "tag": "MainCamera",
    "components": [ { "type": "Camera" },
                    { "type": "CameraBrain", "m_DefaultBlend": { "m_Style": "Linear", "m_Time": 1 } } ] },
  { "id": "orbit", "name": "Orbit", "components": [
    { "type": "FreeLookCamera", "m_Follow": { "ref": "player" }, "m_Damping": 0 } ] },
  { "id": "shaker", "name": "Shaker", "components": [ { "type": "ImpulseSource" } ] },
  { "id": "cm", "name": "CameraManager", "components": [
    { "type": "AS.CameraManager", "CameraBrain": { "ref": "brain" }, "MainCamera": { "ref": "orbit" },
      "DefaultCameraShaker": { "ref": "shaker" } } ] }%s ] })";

class CameraManagerTest : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
    }

    // Loads the rig, with extra objects appended to it, and runs its first frame.
    void load(const std::string& extra = "") {
        char text[4096];
        std::snprintf(text, sizeof text, kRig, extra.c_str());
        const auto file = data.path() / "Rig.scene.json";
        std::ofstream(file) << text;
        auto r = engine->scenes().loadNow(file.string(), LoadSceneMode::Additive);
        ASSERT_TRUE(r.ok());
        rig = r.scene;
        frames(1);
        cm = component<CameraManager>("CameraManager");
        orbit = component<FreeLookCamera>("Orbit");
        input = component<AS::ControllerInputManager>("Player");
        brain = component<CameraBrain>("Main Camera");
    }
    template <class T> T* component(const char* path) const {
        GameObject* go = rig->find(path);
        return go ? go->getComponent<T>() : nullptr;
    }
    InputSystem& devices() { return engine->service<InputSystem>(); }
    static Value floatArg(float f) {
        Value v;
        v.kind = ArgKind::Float;
        v.f = f;
        return v;
    }
    static Value enumArg(UpdateMethod m) {
        Value v;
        v.kind = ArgKind::Enum;
        v.i = static_cast<int>(m);
        return v;
    }
    void call(Component& target, const char* method, const Value& arg = {}) {
        const MethodInfo* m = target.type()->findMethod(method);
        ASSERT_NE(m, nullptr) << method;
        m->invoke(target, arg);
    }

    Scene* rig = nullptr;
    CameraManager* cm = nullptr;
    FreeLookCamera* orbit = nullptr;
    AS::ControllerInputManager* input = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraManagerTest, InitClearsBothAxisNamesAndTakesThePlayersInputManager) {
    load();
    ASSERT_TRUE(cm && orbit && input);
    EXPECT_EQ(CameraManager::Instance(), cm);
    EXPECT_EQ(orbit->m_XAxis.m_InputAxisName, "");
    EXPECT_EQ(orbit->m_YAxis.m_InputAxisName, "");
    EXPECT_EQ(cm->Controller.get(), input);
    EXPECT_EQ(input->m_Cam.get(), &brain->transform()) << "the input steers by the brain's camera";
}

TEST_F(CameraManagerTest, LookAxesReachTheOrbitCameraOnlyWhileThePlayerHasControl) {
    load();
    devices().setAxis("Mouse X", 1);
    devices().setAxis("Mouse Y", -0.5f);
    frames(3);
    EXPECT_FLOAT_EQ(orbit->m_XAxis.m_InputAxisValue, Input::getAxis("Mouse X"));
    EXPECT_FLOAT_EQ(orbit->m_YAxis.m_InputAxisValue, Input::getAxis("Mouse Y"));
    EXPECT_GT(orbit->m_XAxis.m_InputAxisValue, 0.f);
    EXPECT_LT(orbit->m_YAxis.m_InputAxisValue, 0.f);
    const float turning = orbit->m_XAxis.Value;
    frames(1);
    EXPECT_NE(orbit->m_XAxis.Value, turning);

    input->CanControl = false;
    frames(20); // the axes ramp down within their deceleration time
    const float heading = orbit->m_XAxis.Value;
    const float vertical = orbit->m_YAxis.Value;
    for (int i = 0; i < 10; ++i) {
        frames(1);
        EXPECT_EQ(orbit->m_XAxis.m_InputAxisValue, 0.f);
        EXPECT_EQ(orbit->m_YAxis.m_InputAxisValue, 0.f);
    }
    EXPECT_EQ(orbit->m_XAxis.Value, heading);
    EXPECT_EQ(orbit->m_YAxis.Value, vertical);

    input->CanControl = true;
    frames(2);
    EXPECT_GT(orbit->m_XAxis.m_InputAxisValue, 0.f) << "control back: the feed resumes";
}

TEST_F(CameraManagerTest, SceneEventSwitchesActOnTheBrainAndTheOrbitCamera) {
    load();
    call(*cm, "CameraRotateTo", floatArg(135));
    EXPECT_EQ(orbit->m_XAxis.Value, 135.f) << "set in one step, not travelled to";

    call(*cm, "ChangeCameraUpdateMode", enumArg(UpdateMethod::ManualUpdate));
    EXPECT_EQ(brain->m_UpdateMethod, UpdateMethod::ManualUpdate);
    call(*cm, "ChangeCameraUpdateMode", enumArg(UpdateMethod::FixedUpdate));
    EXPECT_EQ(brain->m_UpdateMethod, UpdateMethod::FixedUpdate);

    const Vector3 still = brain->transform().position();
    call(*cm, "Shake");
    frames(3);
    EXPECT_NE(brain->transform().position(), still) << "the shaker's impulse moves the view";
}

TEST_F(CameraManagerTest, CutBlendMakesTheNextSwitchInstantAndStays) {
    load(R"(, { "id": "other", "name": "Other", "position": [5, 5, 5],
               "components": [ { "type": "VirtualCamera", "m_Priority": 5 } ] })");
    auto* other = component<VirtualCamera>("Other");
    brain->m_UpdateMethod = UpdateMethod::LateUpdate;
    frames(1);

    CameraBlendDefinition cut;
    cut.m_Style = CameraBlendStyle::Cut;
    cm->BlendModeChange(cut);
    for (int round = 0; round < 2; ++round) { // both ways: the brain keeps the cut
        other->m_Priority = round == 0 ? 20 : 5;
        frames(1);
        EXPECT_FALSE(brain->isBlending()) << round;
    }
    CameraBlendDefinition linear;
    linear.m_Style = CameraBlendStyle::Linear;
    linear.m_Time = 1;
    cm->BlendModeChange(linear);
    other->m_Priority = 20;
    frames(2);
    EXPECT_TRUE(brain->isBlending());
}

TEST_F(CameraManagerTest, SecondManagerStaysOutOfInstanceButFeedsItsOwnOrbitCamera) {
    load(R"(, { "id": "orbit2", "name": "Orbit2", "components": [
               { "type": "FreeLookCamera", "m_Follow": { "ref": "player" } } ] },
             { "id": "cm2", "name": "CameraManager2", "components": [
               { "type": "AS.CameraManager", "CameraBrain": { "ref": "brain" },
                 "MainCamera": { "ref": "orbit2" } } ] })");
    auto* second = component<CameraManager>("CameraManager2");
    auto* orbit2 = component<FreeLookCamera>("Orbit2");
    ASSERT_TRUE(second && orbit2);
    EXPECT_EQ(CameraManager::Instance(), cm) << "the first created stays the instance";
    EXPECT_EQ(second->Controller.get(), input);

    devices().setAxis("Mouse X", 1);
    frames(3);
    EXPECT_GT(orbit->m_XAxis.m_InputAxisValue, 0.f);
    EXPECT_GT(orbit2->m_XAxis.m_InputAxisValue, 0.f);
    EXPECT_EQ(orbit2->m_XAxis.m_InputAxisName, "");

    engine->destroyImmediate(&cm->gameObject());
    EXPECT_EQ(CameraManager::Instance(), second) << "a stale instance is looked up again";
}

TEST_F(CameraManagerTest, WithoutInitFromGameManagerItInitialisesOnFirstActivation) {
    load(R"(, { "id": "orbit2", "name": "Orbit2", "components": [ { "type": "FreeLookCamera" } ] },
             { "id": "late", "name": "Late", "components": [
               { "type": "AS.CameraManager", "InitFromGameManager": false,
                 "MainCamera": { "ref": "orbit2" } } ] })");
    auto* late = component<CameraManager>("Late");
    EXPECT_EQ(late->Controller.get(), input);
    EXPECT_EQ(component<FreeLookCamera>("Orbit2")->m_XAxis.m_InputAxisName, "");
    EXPECT_EQ(component<AS::GameManager>("GameManager")->m_InitAllBehavior.count(), 1)
        << "only the first manager joined the init list";
}

TEST_F(CameraManagerTest, PlayerWithoutInputManagerIsReportedAndTheOrbitGetsNoInput) {
    load();
    GameObject& bare = engine->createGameObject("BarePlayer");
    auto& animator = bare.addComponent<Animator>();
    auto* gm = component<AS::GameManager>("GameManager");
    gm->Player = &animator;
    log.clear();
    cm->Init();
    EXPECT_TRUE(log.contains(LogLevel::Error, "found no AS.ControllerInputManager"));
    devices().setAxis("Mouse X", 1);
    frames(3);
    EXPECT_EQ(orbit->m_XAxis.m_InputAxisValue, 0.f);
}

TEST_F(CameraManagerTest, NoManagerInTheSceneLeavesInstanceEmpty) {
    EXPECT_EQ(CameraManager::Instance(), nullptr);
}

} // namespace
