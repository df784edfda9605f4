// The frame order written above Engine::step(): one recorder component with every frame hook, a
// task, a delayed call, a destroy and a scene load each frame, and one system per phase, all
// writing to one trace (qmtest::calls).
#include "Recorder.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeBuilder.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <string>
#include <vector>

using namespace platform;
using qmtest::calls;
using qmtest::joined;

namespace {

struct Doomed : Component {
    void OnDestroy() override { calls().push_back("destroy"); }
};

struct FrameRecorder : Component {
    std::string sceneFile;

    void Start() override { calls().push_back("Start"); }
    void FixedUpdate() override { calls().push_back("FixedUpdate"); }
    void Update() override {
        calls().push_back("Update");
        Invoke("Delayed", 0);
        GameObject& doomed = createGameObject("doomed");
        doomed.addComponent<Doomed>();
        Destroy(&doomed);
        engine().scenes().loadScene(sceneFile, LoadSceneMode::Additive);
    }
    void LateUpdate() override { calls().push_back("LateUpdate"); }
    void OnGUI() override { calls().push_back("OnGUI"); }
    void Delayed() { calls().push_back("delayed call"); }
    Task ticks() {
        while (true) {
            co_await NextFrame{};
            calls().push_back("task");
            co_await WaitForEndOfFrame{};
            calls().push_back("end-of-frame wait");
        }
    }
};

// What one frame records: `fixedSteps` fixed steps, and Start when it is the first frame.
std::string expectedFrame(int fixedSteps, bool first) {
    std::string out = "Input";
    auto add = [&out](const char* s) { out += std::string(" ") + s; };
    if (first) add("Start");
    for (int i = 0; i < fixedSteps; ++i) {
        add("FixedUpdate");
        add("PhysicsStep");
        add("AfterPhysics");
    }
    for (const char* s :
         {"Update", "task", "delayed call", "Timeline", "Animation", "LateUpdate", "LateSystems",
          "Render", "OnGUI", "destroy", "scene load", "end-of-frame wait", "EndOfFrame"})
        add(s);
    return out;
}

struct FrameCase {
    const char* name;
    float dt;
    std::vector<int> fixedSteps; // per frame
};
void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

class FrameOrder : public qmtest::EngineFixture, public ::testing::WithParamInterface<FrameCase> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerType<FrameRecorder, Component>("FrameOrderRecorder")
            .method("Delayed", &FrameRecorder::Delayed);
        calls().clear();
        const auto file = data.path() / "Extra.scene.json";
        std::ofstream(file) << R"({ "scene": "Extra", "objects": [] })";
        engine->scenes().sceneLoaded.push_back(
            [](Scene&, LoadSceneMode) { calls().push_back("scene load"); });
        const std::pair<FramePhase, const char*> phases[] = {
            {FramePhase::Input, "Input"},
            {FramePhase::PhysicsStep, "PhysicsStep"},
            {FramePhase::AfterPhysics, "AfterPhysics"},
            {FramePhase::Timeline, "Timeline"},
            {FramePhase::Animation, "Animation"},
            {FramePhase::LateSystems, "LateSystems"},
            {FramePhase::Render, "Render"},
            {FramePhase::EndOfFrame, "EndOfFrame"},
        };
        for (const auto& [phase, name] : phases)
            engine->addSystem(phase, [name] { calls().push_back(name); });
        auto& recorder = engine->createGameObject("recorder").addComponent<FrameRecorder>();
        recorder.sceneFile = file.string();
        recorder.StartCoroutine(recorder.ticks());
    }
};

TEST_P(FrameOrder, EveryHookTaskCallAndPhaseInItsPlace) {
    const FrameCase& c = GetParam();
    for (std::size_t f = 0; f < c.fixedSteps.size(); ++f) {
        calls().clear();
        engine->step(c.dt);
        EXPECT_EQ(joined(calls()), expectedFrame(c.fixedSteps[f], f == 0)) << "frame " << f + 1;
    }
}

// The fixed step is 0.02 s; 1 s is clamped to 1/3 s, which owes 16 steps, then 17 once the
// remainder has built up.
INSTANTIATE_TEST_SUITE_P(Steps, FrameOrder,
                         ::testing::Values(FrameCase{"BelowTheFixedStep", 0.01f, {0, 1, 0}},
                                           FrameCase{"AtTheFixedStep", 0.02f, {1, 1, 1}},
                                           FrameCase{"FarAboveTheFixedStep", 1.0f, {16, 17}}),
                         [](const auto& info) { return std::string(info.param.name); });
