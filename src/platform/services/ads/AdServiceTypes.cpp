/*
 * Registers two components, with the methods that can be called on them by name. The quoted names
 * are separate from the C++ identifiers, so renaming a method in code leaves its registered name
 * unchanged.
 */
#include "platform/services/ads/AdServiceTypes.h"

#include "platform/core/TypeBuilder.h"
#include "platform/services/ads/AdSimulator.h"
#include "platform/services/notifications/AppFocus.h"

namespace platform {

void registerAdServiceTypes() {
    registerType<ads::AdSimulator, Component>("AdSimulator")
        .method("Configure", &ads::AdSimulator::Configure)
        .method("SetOrientation", &ads::AdSimulator::SetOrientation)
        .method("PrintCalls", &ads::AdSimulator::PrintCalls)
        .method("ClearCalls", &ads::AdSimulator::ClearCalls);
    registerType<AppFocus, Component>("AppFocus")
        .method("Lose", &AppFocus::Lose)
        .method("Gain", &AppFocus::Gain);
}

} // namespace platform
