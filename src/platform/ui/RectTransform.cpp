#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

Vector2 times(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

} // namespace

Rect RectTransform::rectIn(const Rect& parent) const {
    const Vector2 size{(anchorMax.x - anchorMin.x) * parent.width + sizeDelta.x,
                       (anchorMax.y - anchorMin.y) * parent.height + sizeDelta.y};
    const Vector2 anchor{
        parent.x + (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) * parent.width,
        parent.y + (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) * parent.height};
    const Vector2 origin = anchor + anchoredPosition - times(pivot, size);
    return {origin.x, origin.y, size.x, size.y};
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition - times(sizeDelta, pivot);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition + times(sizeDelta, Vector2::one - pivot);
}

void RectTransform::setOffsetMin(Vector2 value) {
    const Vector2 max = offsetMax();
    sizeDelta = max - value;
    anchoredPosition = value + times(sizeDelta, pivot);
}

void RectTransform::setOffsetMax(Vector2 value) {
    const Vector2 min = offsetMin();
    sizeDelta = value - min;
    anchoredPosition = min + times(sizeDelta, pivot);
}

Rect UiSpace::toScreen(const Rect& r) const {
    const float x0 = offset.x + scale.x * r.x, x1 = offset.x + scale.x * r.xMax();
    const float y0 = offset.y + scale.y * r.y, y1 = offset.y + scale.y * r.yMax();
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

float UiSpace::drawScale() const {
    return std::min(std::abs(scale.x), std::abs(scale.y));
}

UiSpace rootCanvasSpace(float canvasScale) {
    const Vector2 screen = ui::screenSize();
    return {
        {0, 0, screen.x / canvasScale, screen.y / canvasScale}, {canvasScale, canvasScale}, {0, 0}};
}

UiSpace spaceWithin(const UiSpace& parent, const GameObject& go, const RectTransform* rt) {
    const Rect r = rt ? rt->rectIn(parent.rect) : parent.rect;
    const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    const Vector3 s3 = go.transform().localScale();
    const Vector2 s{s3.x, s3.y};
    const Vector2 p{r.x + pivot.x * r.width, r.y + pivot.y * r.height};
    return {r, times(parent.scale, s), parent.offset + times(parent.scale, p - times(s, p))};
}

UiSpace uiSpaceOf(const GameObject& go) {
    std::vector<const GameObject*> chain; // the object up to its root canvas, or to the top
    const Canvas* root = rootCanvasOf(go);
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        chain.push_back(&t->gameObject());
        if (root && &t->gameObject() == &root->gameObject()) break;
    }
    UiSpace space;
    if (root) {
        space = rootCanvasSpace(canvasScaleOf(*root));
        chain.pop_back();
    } else {
        space.rect = ui::screenRect();
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        space = spaceWithin(space, **it, (*it)->getComponent<RectTransform>());
    return space;
}

Rect screenRectOf(const GameObject& go) {
    return uiSpaceOf(go).screenRect();
}

std::string FieldCodec<Rect>::print(const Rect& r) {
    std::string s = "(";
    for (const float v : {r.x, r.y, r.width, r.height}) {
        if (s.size() > 1) s += ", ";
        s += formatFloat(v);
    }
    return s += ")";
}

} // namespace platform
