#pragma once

// Registers the relays, action triggers, humanoid behaviour and the IK handlers.

namespace AS {

void registerInteractionTypes();

} // namespace AS
