#pragma once

namespace app {

// Registers every engine and game type with the type registry; call once before loading assets.
void registerAllTypes();

} // namespace app
