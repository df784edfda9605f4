#pragma once

// The navigation kit's registration; called once by the executable's type registration.

namespace platform {

// Registers NavMeshSurface, NavMeshSource and NavMeshAgent.
void registerNavigationTypes();

} // namespace platform
