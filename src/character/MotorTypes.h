#pragma once

namespace AS {

// Registers AS.CharacterController and the grounder asset's validator.
void registerMotorTypes();

} // namespace AS
