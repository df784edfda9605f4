#include "app/DemoSpinner.h"

#include "core/GameManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"

namespace app {

void DemoSpinner::Awake() {
    AS::RegisterForInit(*this);
}
void DemoSpinner::Start() {
    AS::InitIfNotFromGameManager(*this);
}
void DemoSpinner::AddUpdate() {
    AS::AddToTickList(*this);
}
void DemoSpinner::RemoveUpdate() {
    AS::RemoveFromTickList(*this);
}

void DemoSpinner::Init() {
    ++inits;
    OnInit.Invoke();
}

void DemoSpinner::TickUpdate() {
    transform().rotate({0, degreesPerSecond * platform::Time::deltaTime(), 0});
}

void registerDemoTypes() {
    platform::registerType<DemoSpinner, platform::Component>("DemoSpinner")
        .field("degreesPerSecond", &DemoSpinner::degreesPerSecond)
        .field("InitFromGameManager", &DemoSpinner::InitFromGameManager)
        .field("OnInit", &DemoSpinner::OnInit)
        .property("inits", [](const DemoSpinner& d) { return d.inits; });
}

} // namespace app
