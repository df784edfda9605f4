#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {

void Canvas::Awake() {
    engine().service<ui::CanvasRegistry>().canvases.emplace_back(this);
}

void Canvas::OnDestroy() {
    if (!hasEngine()) return;
    if (auto* r = engine().findService<ui::CanvasRegistry>())
        std::erase_if(r->canvases, [this](const Ref<Canvas>& c) { return c.get() == this; });
}

Canvas* rootCanvasOf(const GameObject& go) {
    Canvas* root = nullptr;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>()) root = c;
    return root;
}

Canvas* disabledCanvasOf(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        for (Canvas* c : t->gameObject().getComponents<Canvas>())
            if (!c->enabled()) return c;
    return nullptr;
}

float canvasScaleOf(const Canvas& root) {
    const auto* scaler = root.gameObject().getComponent<CanvasScaler>();
    return scaler && scaler->enabled() ? scaler->scaleFor(ui::screenSize()) : 1.f;
}

float canvasScaleOf(const GameObject& go) {
    const Canvas* root = rootCanvasOf(go);
    return root ? canvasScaleOf(*root) : 1.f;
}

namespace ui {
namespace {

// Where an object stands in hierarchy order: its scene's place, then the sibling index at each
// level from the root down.
std::vector<std::size_t> hierarchyKey(const GameObject& go, const std::vector<Scene*>& scenes) {
    std::vector<std::size_t> key;
    const Transform* t = &go.transform();
    for (; t->parent(); t = t->parent()) {
        const auto& siblings = t->parent()->children();
        key.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), t) -
                                               siblings.begin()));
    }
    const GameObject& root = t->gameObject();
    const Scene* scene = root.scene();
    const auto& roots = scene->rootObjects();
    key.push_back(
        static_cast<std::size_t>(std::find(roots.begin(), roots.end(), &root) - roots.begin()));
    key.push_back(
        static_cast<std::size_t>(std::find(scenes.begin(), scenes.end(), scene) - scenes.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

} // namespace

std::vector<Canvas*> drawnRootCanvases() {
    auto& registry = engine().service<CanvasRegistry>().canvases;
    std::erase_if(registry, [](const Ref<Canvas>& c) { return !c; });
    const std::vector<Scene*> scenes = detail::scenesInFindOrder();
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& ref : registry) {
        Canvas* c = ref.get();
        const GameObject& go = c->gameObject();
        if (!c->enabled() || go.destroying() || !go.activeInHierarchy()) continue;
        const Transform* parent = go.transform().parent();
        if (parent && rootCanvasOf(parent->gameObject())) continue;
        if (std::find(scenes.begin(), scenes.end(), go.scene()) == scenes.end()) continue;
        out.push_back(c);
    }
    if (out.size() < 2) return out;
    std::vector<std::pair<std::vector<std::size_t>, Canvas*>> keyed;
    keyed.reserve(out.size());
    for (Canvas* c : out)
        keyed.emplace_back(hierarchyKey(c->gameObject(), scenes), c);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        out[i] = keyed[i].second;
    return out;
}

} // namespace ui
} // namespace platform
