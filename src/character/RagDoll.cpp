#include "character/RagDoll.h"

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void RagDoll::Start() {
    time = platform::engine().random().range(1.0f, 4.0f);
}

void RagDoll::Update() {
    counter += platform::Time::deltaTime();
    if (counter <= time) return;
    if (auto* animator = getComponent<platform::Animator>()) animator->setEnabled(false);
}
