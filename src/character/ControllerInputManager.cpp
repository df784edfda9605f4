#include "character/ControllerInputManager.h"

#include "platform/core/TypeBuilder.h"

namespace AS {

void registerControllerInputManagerTypes() {
    platform::registerType<ControllerInputManager, platform::Component>("AS.ControllerInputManager")
        .field("CanControl", &ControllerInputManager::CanControl);
}

} // namespace AS
