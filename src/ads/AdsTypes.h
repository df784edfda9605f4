#pragma once

// Registers the ad layer's components (scene data reaches every field and operation), points
// the game's service seams at the ad facade, and resets the layer's static state.

void registerAdsTypes();
// The static state of the ad layer as a fresh process has it: no instances, no SDK objects,
// the identifier table empty. Tests call it between engines.
void resetAdsStatics();
