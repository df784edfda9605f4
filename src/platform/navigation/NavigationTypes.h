#pragma once

namespace platform {

// Registers NavMeshSurface, NavMeshSource and NavMeshAgent.
void registerNavigationTypes();

} // namespace platform
