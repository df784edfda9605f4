#pragma once

// The game's own timeline tracks, registered with the timeline kit: "NavMeshAgentControl" sends
// the follower bound to the track to the clips' destinations. Game code.

namespace AS {

void registerCutsceneTracks();

} // namespace AS
