#pragma once

// Registers the guidance line (PathManager, PathTarget, PathFollow), the follower
// (AS.AIController) and the destination track's playback (NavMeshAgentControlPlayback).
void registerNavigationGameTypes();
