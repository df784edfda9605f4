/*
 * Passes each call to the engine's focus broadcast, false for Lose and true for Gain.
 */
#include "platform/services/notifications/AppFocus.h"

#include "platform/core/Engine.h"

namespace platform {

void AppFocus::Lose() {
    engine().broadcastApplicationFocus(false);
}
void AppFocus::Gain() {
    engine().broadcastApplicationFocus(true);
}

} // namespace platform
