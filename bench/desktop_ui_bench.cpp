// The desktop's UI drawing: the ImGui draw list of a HUD of 100 labelled buttons, as the window
// builds it each frame (without the GPU upload) when nothing changed and when the shapes must be
// made again, and the hit test of a click over the same list.

#include "BenchEngine.h"
#include "platform/core/GameObject.h"
#include "platform/desktop/UiPainter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiElements.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// A canvas of labelled buttons, twelve to a row.
class ButtonGrid {
public:
    explicit ButtonGrid(int buttons) : engine_("quillmoor-desktop-ui-bench") {
        GameObject& canvas = createGameObject("Canvas");
        canvas.addComponent<Canvas>();
        for (int i = 0; i < buttons; ++i) {
            GameObject& button = createGameObject("Button");
            button.transform().setParent(&canvas.transform());
            auto& rt = button.addComponent<RectTransform>();
            rt.anchorMin = rt.anchorMax = {0, 0};
            rt.anchoredPosition = {static_cast<float>(i % 12) * 100 + 50,
                                   static_cast<float>(i / 12) * 60 + 30};
            rt.sizeDelta = {90, 50};
            button.addComponent<Image>().color = {0.2f, 0.45f, 0.7f, 1};
            button.addComponent<Button>();
            GameObject& label = createGameObject("Label");
            label.transform().setParent(&button.transform());
            auto& lrt = label.addComponent<RectTransform>();
            lrt.anchorMin = {0, 0};
            lrt.anchorMax = {1, 1};
            lrt.sizeDelta = {0, 0};
            auto& text = label.addComponent<Text>();
            text.text = "Button " + std::to_string(i);
            text.fontSize = 20;
        }
    }

private:
    bench::BenchEngine engine_;
};

void BM_UiDrawList(benchmark::State& state) {
    ButtonGrid grid(100);
    desktop::UiPainter painter;
    std::string warning;
    painter.loadFonts(warning);
    const auto elements = ui::elements();
    for (auto _ : state) {
        painter.begin(1280, 720, 1.f / 60);
        painter.paintElements(elements, {});
        painter.end();
    }
    state.counters["vertices"] = painter.vertexCount();
    state.counters["rebuilds"] = painter.rebuilds();
    state.counters["atlasPixels"] = painter.atlasPixels();
}
BENCHMARK(BM_UiDrawList)->Unit(benchmark::kMicrosecond);

// A frame in which the pointer moves onto another button: the shapes are made again.
void BM_UiDrawListRebuild(benchmark::State& state) {
    ButtonGrid grid(100);
    desktop::UiPainter painter;
    std::string warning;
    painter.loadFonts(warning);
    const auto elements = ui::elements();
    std::size_t hovered = 0;
    for (auto _ : state) {
        painter.begin(1280, 720, 1.f / 60);
        painter.paintElements(elements, {elements[hovered++ % elements.size()].object, nullptr});
        painter.end();
    }
    state.counters["rebuilds"] = painter.rebuilds();
}
BENCHMARK(BM_UiDrawListRebuild)->Unit(benchmark::kMicrosecond);

// A click: the topmost element under the pointer in what the window last showed.
void BM_UiHitTest(benchmark::State& state) {
    ButtonGrid grid(100);
    desktop::UiPainter painter;
    std::string warning;
    painter.loadFonts(warning);
    painter.begin(1280, 720, 1.f / 60);
    painter.paintElements(ui::elements(), {});
    painter.end();
    if (!painter.hitTest({550, 250})) state.SkipWithError("the click hit nothing");
    for (auto _ : state)
        benchmark::DoNotOptimize(painter.hitTest({550, 250}));
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

} // namespace
