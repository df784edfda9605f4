#pragma once

// Registers the level scripts (hub, forwarder, washing task, lights, tuner, utilities) for scene
// data. Needs the engine, UI, animation, interaction and narrative types registered first.
void registerLevelTypes();
