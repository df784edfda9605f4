#include "character/Swiming.h"

#include "platform/core/Log.h"

void Swiming::Move() {
    platform::logInfo("Swiming");
}
