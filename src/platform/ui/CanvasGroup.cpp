#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"

#include <cmath>

namespace platform {

float CanvasGroup::alpha() const {
    return alpha_.value;
}

void CanvasGroup::setAlpha(float value) {
    if (std::isfinite(value)) alpha_.value = Mathf::clamp01(value);
}

namespace {

// Visits the enabled groups from the object up, stopping after a level that ignores its parents;
// fn returns true to stop early.
template <class Fn> void forEachGroup(const GameObject& go, Fn&& fn) {
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        bool stopAfter = false;
        for (const CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (fn(*g)) return;
            stopAfter = stopAfter || g->ignoreParentGroups;
        }
        if (stopAfter) return;
    }
}

} // namespace

GroupState applyGroups(const GroupState& above, const GameObject& go) {
    const auto groups = go.getComponents<CanvasGroup>();
    GroupState s = above;
    for (const CanvasGroup* g : groups)
        if (g->enabled() && g->ignoreParentGroups) s = {};
    for (const CanvasGroup* g : groups) {
        if (!g->enabled()) continue;
        s.alpha *= g->alpha();
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

GroupState groupStateOf(const GameObject& go) {
    const Transform* parent = go.transform().parent();
    return applyGroups(parent ? groupStateOf(parent->gameObject()) : GroupState{}, go);
}

GroupRefusal groupRefusalOf(const GameObject& go) {
    GroupRefusal r;
    forEachGroup(go, [&r](const CanvasGroup& g) {
        if (!g.blocksRaycasts)
            r = {&g, true};
        else if (!g.interactable)
            r = {&g, false};
        return r.group != nullptr;
    });
    return r;
}

} // namespace platform
