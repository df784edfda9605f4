#include "AllocationCounter.h"
#include "app/Registration.h"
#include "interaction/ActionTrigger.h"
#include "interaction/StateIK.h"
#include "narrative/Cutscene.h"
#include "narrative/Dialogue.h"
#include "narrative/DialogueManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/timeline/PlayableDirector.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <string>

namespace {

template <class T> T* in(platform::Scene& scene, const char* path) {
    platform::GameObject* go = scene.find(path);
    return go ? go->getComponent<T>() : nullptr;
}

// One whole frame (engine and game logic, headless) of the story demo while Mom's conversation
// types, the cutscene plays (looping, so every frame plays it) and two characters hold props with
// hand IK: Mom her spoon, the player a cup.
void StoryFrame(benchmark::State& state) {
    app::registerAllTypes();
    const auto data = std::filesystem::temp_directory_path() /
                      ("quillmoor-story-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(data);
    {
        platform::LogCapture quiet;
        platform::Engine engine({std::filesystem::path(QM_SOURCE_DIR) / "assets", data, 1});
        const auto file = std::filesystem::path(QM_SOURCE_DIR) / "assets/demo/Story.scene.json";
        auto r = engine.scenes().loadNow(file.string());
        if (!r.ok()) {
            state.SkipWithError(r.errors.front().c_str());
            return;
        }
        platform::Scene& story = *r.scene;
        for (int i = 0; i < 30; ++i)
            engine.step(1.f / 60.f);
        auto* talk = in<AS::DialogueTrigger>(story, "MomDialogue");
        auto* action = in<AS::ActionTrigger>(story, "StirAction");
        auto* cup = in<AS::StateIK>(story, "Cup");
        auto* cutscene = in<AS::TimelineController>(story, "CutsceneController");
        auto* director = in<platform::PlayableDirector>(story, "Cutscene");
        if (!talk || !action || !cup || !cutscene || !director) {
            state.SkipWithError("the story demo lacks one of its parts");
            return;
        }
        // A line long enough to type through every measured frame.
        talk->dialogues.dialogue[0].sentences.assign(1 << 20, 'a');
        director->extrapolationMode = platform::DirectorWrapMode::Loop;
        action->SetAction(); // Mom's hand IK, and the conversation starts
        cup->SetIk(true);
        cutscene->Play();
        engine.step(1.f / 60.f);
        const qmbench::AllocationMeter meter;
        for (auto _ : state)
            engine.step(1.f / 60.f);
        meter.report(state);
        auto* dm = AS::DialogueManager::Instance();
        state.counters["typing"] = dm && dm->isDialoging ? 1 : 0;
        state.counters["playing"] = director->state() == platform::PlayState::Playing ? 1 : 0;
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(StoryFrame)->Unit(benchmark::kMicrosecond);

} // namespace
