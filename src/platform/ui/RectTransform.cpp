#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

Rect RectTransform::rectIn(const Rect& parent) const {
    const Vector2 size{(anchorMax.x - anchorMin.x) * parent.width + sizeDelta.x,
                       (anchorMax.y - anchorMin.y) * parent.height + sizeDelta.y};
    const Vector2 anchor{
        parent.x + (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) * parent.width,
        parent.y + (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) * parent.height};
    const Vector2 origin = anchor + anchoredPosition - Vector2{pivot.x * size.x, pivot.y * size.y};
    return {origin.x, origin.y, size.x, size.y};
}

Rect rectWithin(const Rect& parent, const GameObject& go, bool opensCanvas) {
    if (opensCanvas) return ui::referenceFrame;
    if (const auto* rt = go.getComponent<RectTransform>()) return rt->rectIn(parent);
    return parent;
}

Rect screenRectOf(const GameObject& go) {
    const Transform* parent = go.transform().parent();
    const bool opensCanvas =
        go.getComponent<Canvas>() && (!parent || !rootCanvasOf(parent->gameObject()));
    return rectWithin(parent ? screenRectOf(parent->gameObject()) : ui::referenceFrame, go,
                      opensCanvas);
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
