#pragma once

// Registers the scene components of the ad and notification simulators:
// amends the ad configuration of the run) and `AppFocus` (the app losing and gaining focus, as
// the system reports it). Called once by the app's registration, after the UI types.

namespace platform {
void registerAdServiceTypes();
}
