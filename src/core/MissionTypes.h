#pragma once

namespace AS {

// Registers the mission flow: ActivityManager, Activity, completion and UIManager.
void registerMissionTypes();

} // namespace AS
