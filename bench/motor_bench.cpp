#include "app/Registration.h"
#include "character/CharacterController.h"
#include "character/ControllerInputManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>

namespace {

// One frame of the player walking through the house: the input handler (camera-relative
// request), the motor with its ground probe and forward ray, the motor's velocity step, and one
// physics step. The animator step and the rest of the frame are not counted.
void PlayerFrameInHouse(benchmark::State& state) {
    app::registerAllTypes();
    const auto data = std::filesystem::temp_directory_path() /
                      ("quillmoor-motor-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(data);
    {
        platform::Engine engine({std::filesystem::path(QM_SOURCE_DIR) / "assets", data, 1});
        if (auto r = engine.scenes().loadNow("House"); !r.ok()) {
            state.SkipWithError(r.errors.front().c_str());
            return;
        }
        for (int i = 0; i < 180; ++i)
            engine.step(1.f / 60.f);
        auto* input = platform::findObjectOfType<AS::ControllerInputManager>();
        auto* motor = platform::findObjectOfType<AS::CharacterController>();
        if (!input || !motor) {
            state.SkipWithError("no player with input and motor in the house");
            return;
        }
        engine.service<platform::InputSystem>().setAxis("Vertical", 1);
        engine.step(1.f / 60.f);
        const platform::Vector3 start = motor->transform().position();
        for (auto _ : state) {
            input->InputHandler();
            motor->OnAnimatorMove();
            platform::Physics::simulate(0.02f);
            // Back to the start before a wall is reached, so every frame walks.
            if (platform::Vector3::distance(motor->transform().position(), start) > 1)
                motor->transform().setPosition(start);
        }
        state.counters["grounded"] = motor->m_IsGrounded ? 1 : 0;
    }
    std::filesystem::remove_all(data);
}
BENCHMARK(PlayerFrameInHouse)->Unit(benchmark::kMicrosecond);

} // namespace
