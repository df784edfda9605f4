#include "frontend/load.h"

#include "platform/core/GameObject.h"

void load::Start() {
    Invoke("NOW", 3);
}

void load::NOW() {
    gameObject().SetActive(false);
}
