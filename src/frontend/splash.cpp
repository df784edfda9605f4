#include "frontend/splash.h"

#include "frontend/MenuHelpers.h"

void splash::Start() {
    Invoke("loading", 8);
}

void splash::loading() {
    frontend::loadSceneReplacing(scene_name);
}
