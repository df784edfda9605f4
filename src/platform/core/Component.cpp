#include "platform/core/Component.h"

#include "platform/core/EngineInternal.h"
#include "platform/core/GameObject.h"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::compareTag(std::string_view tag) const {
    return gameObject_->compareTag(tag);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (!gameObject_ || !awoken_ || !hasEngine()) return;
    auto& in = engine().internal();
    if (value) {
        if (gameObject_->activeInHierarchy() && !enabledCalled_ && !destroying_)
            in.enableComponent(*this);
    } else {
        in.disableComponent(*this);
    }
}

} // namespace platform
