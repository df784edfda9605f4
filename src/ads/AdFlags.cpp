#include "ads/AdFlags.h"

#include "platform/core/Find.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/ui/Canvas.h"

namespace adflags {

platform::GameObject* childOf(std::string_view objectName, int index) {
    platform::GameObject* go = platform::findGameObject(objectName);
    platform::Transform* child = go ? go->transform().getChild(index) : nullptr;
    return child ? &child->gameObject() : nullptr;
}

void setChildActive(std::string_view objectName, int index, bool active) {
    if (platform::GameObject* child = childOf(objectName, index)) child->SetActive(active);
}

void setCanvasOrder(std::string_view objectName, int order) {
    platform::GameObject* go = platform::findGameObject(objectName);
    if (auto* canvas = go ? go->getComponent<platform::Canvas>() : nullptr)
        canvas->sortingOrder = order;
}

void note(std::string_view who, std::string_view what) {
    platform::ads::adNetworks().record(who, what);
}

} // namespace adflags
