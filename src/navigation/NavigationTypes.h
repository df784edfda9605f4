#pragma once

// Registers the guidance line (PathManager, PathTarget, PathFollow) and the follower
// (AS.AIController).
void registerNavigationGameTypes();
