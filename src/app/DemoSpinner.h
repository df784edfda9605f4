#pragma once

#include "core/IUpdateOptimizer.h"
#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"

namespace app {

// Demo content for the dispatcher scene: turns its object about y on the game manager's tick
// list while enabled, and counts its initialisations from the init list.
class DemoSpinner : public platform::Component, public AS::IUpdateOptimizer {
public:
    float degreesPerSecond = 90;
    bool InitFromGameManager = true;
    int inits = 0;
    platform::SceneEvent OnInit;

    void Awake() override;
    void Start() override;
    void OnEnable() override { AddUpdate(); }
    void OnDisable() override { RemoveUpdate(); }
    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
    void Init();
};

void registerDemoTypes();

} // namespace app
