#include "BenchEngine.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Click.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElements.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// A level-sized scene: world objects without UI, and a HUD canvas whose buttons sit three levels
// deep, each with an image and a text label.
class UiScene {
public:
    UiScene(int worldObjects, int buttons) : engine_("quillmoor-ui-bench") {
        for (int i = 0; i < worldObjects; ++i)
            createGameObject("Prop");
        GameObject& canvas = createGameObject("Canvas");
        canvas.addComponent<Canvas>();
        for (int i = 0; i < buttons; ++i) {
            GameObject& panel = child(canvas, "Panel");
            GameObject& button = child(panel, "Button");
            auto& rt = button.addComponent<RectTransform>();
            rt.anchorMin = rt.anchorMax = {0, 0};
            rt.anchoredPosition = {static_cast<float>(i % 12) * 100 + 50,
                                   static_cast<float>(i / 12) * 60 + 30};
            button.addComponent<Image>();
            button.addComponent<Button>();
            child(button, "Label").addComponent<Text>();
        }
    }

private:
    static GameObject& child(GameObject& parent, const char* name) {
        GameObject& go = createGameObject(name);
        go.transform().setParent(&parent.transform());
        return go;
    }
    bench::BenchEngine engine_;
};

// The draw list the desktop renderer builds each frame.
void BM_UiElements(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)), 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::elements());
}
BENCHMARK(BM_UiElements)->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);

// A lookup that fails on a UI object (image, button, label): the walk up to the root canvas and
// the canvas group checks do this for every element.
void BM_GetComponentMiss(benchmark::State& state) {
    UiScene scene(0, 1);
    const GameObject* button = findGameObject("Canvas/Panel/Button");
    for (auto _ : state)
        benchmark::DoNotOptimize(button->getComponent<Canvas>());
}
BENCHMARK(BM_GetComponentMiss)->Unit(benchmark::kNanosecond);

// A device touch on a button: hit test over the draw list, then the press.
void BM_UiClickAt(benchmark::State& state) {
    UiScene scene(static_cast<int>(state.range(0)), 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::clickAt({50, 30}));
}
BENCHMARK(BM_UiClickAt)->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);

} // namespace
