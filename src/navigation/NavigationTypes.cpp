/*
 * Registers the navigation game types: the guidance line's, then the follower's.
 */
#include "navigation/NavigationTypes.h"

#include "navigation/AIController.h"
#include "navigation/PathManager.h"

void registerNavigationGameTypes() {
    registerPathManagerTypes();
    AS::registerAIControllerTypes();
}
