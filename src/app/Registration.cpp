#include "app/Registration.h"

#include "app/DemoSpinner.h"
#include "character/ControllerInputManager.h"
#include "character/SmallBehavioursTypes.h"
#include "core/GameManager.h"
#include "platform/core/CoreTypes.h"
#include "platform/rendering/RenderingTypes.h"

namespace app {

void registerAllTypes() {
    platform::registerCoreTypes();
    platform::registerRenderingTypes();
    AS::registerGameManagerTypes();
    AS::registerControllerInputManagerTypes();
    registerSmallBehaviourTypes();
    registerDemoTypes();
}

} // namespace app
