#include "AllocationCounter.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/StateMachineBehaviour.h"
#include "platform/core/CoreTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeBuilder.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string_view>
#include <vector>

using namespace platform;

namespace {

class BenchSetBool : public StateMachineBehaviour {
public:
    std::string BoolString;
    bool Value = false;
    void OnStateUpdate(Animator& a, const AnimatorStateInfo&, int) override {
        a.SetBool(BoolString, Value);
    }
};

// The character's own components: it takes the root motion, pins a hand by IK and hears the
// action's events.
class BenchCharacter : public Component {
public:
    int steps = 0;
    void OnAnimatorMove() override {
        Animator* a = getComponent<Animator>();
        transform().setPosition(transform().position() + a->deltaPosition());
    }
    void OnAnimatorIK(int) override {
        Animator* a = getComponent<Animator>();
        a->SetIKPosition(AvatarIKGoal::RightHand, transform().position() + Vector3(0.3f, 1, 0.4f));
        a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        a->SetLookAtPosition(transform().position() + Vector3(0, 1.6f, 2));
        a->SetLookAtWeight(0.5f);
    }
    void ActionEvents(std::string_view what) { steps += what.empty() ? 0 : 1; }
};

// The player's controller in shape: a two-parameter locomotion blend, jump states with a
// behaviour each frame, an action state, and an IK layer.
const char* kController = R"({
  "parameters": [
    { "name": "Walk", "type": "float" }, { "name": "Turn", "type": "float" },
    { "name": "Run", "type": "float", "default": 3 }, { "name": "OnGround", "type": "bool", "default": true },
    { "name": "CanMove", "type": "bool", "default": true }, { "name": "JumpHeight", "type": "float" },
    { "name": "JumpForward", "type": "float" }, { "name": "AngleDeltaRad", "type": "float" },
    { "name": "Jumping", "type": "bool" }, { "name": "Interacting", "type": "bool" } ],
  "layers": [ { "name": "Base Layer", "ikPass": true, "states": [
    { "name": "Grounded", "loop": true, "events": [ { "time": 0.5, "function": "Nobody" } ],
      "rootMotion": { "blend": { "parameters": ["Walk", "Run"], "points": [
        { "position": [0, 3] }, { "position": [1, 3], "velocity": [0, 0, 1] },
        { "position": [0, 100] }, { "position": [1, 100], "velocity": [0, 0, 5] } ] } },
      "behaviours": [ { "type": "BenchSetBool", "BoolString": "Jumping" } ],
      "transitions": [ { "to": "Fall", "duration": 0.2, "conditions": [
        { "parameter": "OnGround", "mode": "ifNot" }, { "parameter": "JumpHeight", "mode": "less", "threshold": -2 } ] } ] },
    { "name": "Fall", "loop": true },
    { "name": "CarryBasket", "loop": true, "length": 0.5,
      "events": [ { "time": 0.25, "function": "ActionEvents", "argument": "Pick up the basket" } ],
      "behaviours": [ { "type": "BenchSetBool", "BoolString": "Interacting", "Value": true } ] } ] } ] })";

struct BenchWorld {
    BenchWorld() {
        registerCoreTypes();
        registerAnimationTypes();
        registerStateMachineBehaviour<BenchSetBool>("BenchSetBool")
            .field("BoolString", &BenchSetBool::BoolString)
            .field("Value", &BenchSetBool::Value);
        registerType<BenchCharacter, Component>("BenchCharacter")
            .method("ActionEvents", &BenchCharacter::ActionEvents);
        EngineConfig config;
        config.dataDir = dataDir;
        engine = std::make_unique<Engine>(config);
        controller =
            parseAnimatorController(Json::parse(kController), "bench", "bench", nullptr).controller;
    }
    ~BenchWorld() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / "quillmoor-animation-bench";
    LogCapture quiet;
    std::unique_ptr<Engine> engine;
    std::shared_ptr<const AnimatorController> controller;
};

// One frame of what the character motor asks of its animator, then the animator's step, for a
// character in the middle of an action (a state with a behaviour and an event each loop) with
// the IK layer, an OnAnimatorMove receiver and IK goals. allocs/iter must be 0.
void BM_PlayerAnimatorFrame(benchmark::State& state) {
    BenchWorld world;
    GameObject& go = createGameObject("Player");
    auto& a = go.addComponent<Animator>();
    a.runtimeAnimatorController = world.controller;
    auto& character = go.addComponent<BenchCharacter>();
    const float dt = 1.f / 60.f;
    const auto frame = [&] {
        a.GetBool("Jumping");
        a.GetBool("Interacting");
        a.SetFloat("Walk", 1);
        a.SetFloat("Turn", 0.2f, 0.1f, dt);
        a.SetFloat("Run", 100, 0.5f, dt);
        a.SetBool("OnGround", true);
        a.SetBool("CanMove", true);
        a.SetFloat("JumpHeight", 0, 0.1f, dt);
        a.SetFloat("JumpForward", 1, 0.1f, dt);
        a.GetCurrentAnimatorStateInfo(0).IsName("Land");
        a.SetFloat("AngleDeltaRad", 0.1f);
        a.evaluate(dt);
        benchmark::DoNotOptimize(a.deltaPosition());
    };
    a.Play("CarryBasket");
    for (int i = 0; i < 120; ++i)
        frame();

    const qmbench::AllocationMeter meter;
    for (auto _ : state)
        frame();
    meter.report(state);
    if (character.steps == 0) state.SkipWithError("the action's events did not arrive");
}
BENCHMARK(BM_PlayerAnimatorFrame);

// Switching every animator of a crowd off and on again: add and remove in the animation system.
void BM_AnimationSystemToggle(benchmark::State& state) {
    BenchWorld world;
    std::vector<Animator*> crowd;
    for (int i = 0; i < state.range(0); ++i) {
        auto& a = createGameObject("Prop").addComponent<Animator>();
        a.runtimeAnimatorController = world.controller;
        crowd.push_back(&a);
    }
    for (auto _ : state) {
        for (Animator* a : crowd)
            a->setEnabled(false);
        for (Animator* a : crowd)
            a->setEnabled(true);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimationSystemToggle)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond);

// A frame of the engine with many simple animators (props, doors, machines).
void BM_EngineFrameWithAnimators(benchmark::State& state) {
    BenchWorld world;
    for (int i = 0; i < state.range(0); ++i)
        createGameObject("Prop").addComponent<Animator>().runtimeAnimatorController =
            world.controller;
    for (auto _ : state)
        world.engine->step(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrameWithAnimators)->Arg(10)->Arg(100);

void BM_ParseController(benchmark::State& state) {
    BenchWorld world;
    const Json doc = Json::parse(kController);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            parseAnimatorController(doc, "bench", "bench", nullptr).controller);
}
BENCHMARK(BM_ParseController);

} // namespace
