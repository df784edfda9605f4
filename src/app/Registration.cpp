#include "app/Registration.h"

#include "character/ControllerInputManager.h"
#include "core/GameManager.h"
#include "platform/core/CoreTypes.h"

namespace app {

void registerAllTypes() {
    platform::registerCoreTypes();
    AS::registerGameManagerTypes();
    AS::registerControllerInputManagerTypes();
}

} // namespace app
