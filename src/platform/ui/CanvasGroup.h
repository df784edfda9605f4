#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Fraction.h"
#include "platform/ui/UiTypes.h"

namespace platform {

// Fades and gates a whole subtree: its alpha multiplies into every element below it, and its
// interactable and blocksRaycasts switches hold for all of them, up to a group that ignores the
// groups above it. A switched-off group component has no effect.
class CanvasGroup : public Component {
public:
    float alpha() const;
    void setAlpha(float value); // clamped to [0, 1]; a non-finite value is ignored

    bool interactable = true;
    // When false the subtree is transparent to touches: they pass through to what lies below.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void setInteractable(bool value) { interactable = value; }
    void setBlocksRaycasts(bool value) { blocksRaycasts = value; }

private:
    friend void registerUiTypes();
    Fraction alpha_;
};

// What the canvas groups above an object (and on it) make of it.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState groupStateOf(const GameObject& go);
// One level of groupStateOf: the state below an object, given the state above it. The object's
// switched-on groups apply; one that ignores its parents discards the state above first.
GroupState applyGroups(const GroupState& above, const GameObject& go);

// The first group, walking up from the object, that keeps touches from reaching it: one that
// lets them pass through (blocksRaycasts false) or takes them without acting (interactable
// false). Null when none does.
struct GroupRefusal {
    const CanvasGroup* group = nullptr;
    bool passesTouches = false; // blocksRaycasts is false; otherwise interactable is false
};
GroupRefusal groupRefusalOf(const GameObject& go);

} // namespace platform
