#pragma once

// How the window presents and how much the renderer draws: the knobs a player's options turn.
// Plain data, so the play command can hand them over without seeing SDL or OpenGL.

namespace platform::desktop {

enum class ShadowQuality { Off, Low, High };

struct DisplayOptions {
    bool fullscreen = false;
    bool vsync = true;
    int frameCap = 0;                            // frames per second; 0: no cap
    ShadowQuality shadows = ShadowQuality::High; // Low: a smaller shadow map and no filtering
    int renderScalePercent = 100;                // 3D scene resolution, 50-100; the UI stays sharp
};

// Takes effect from the next frame the window draws; may be called before run() or from code the
// engine runs inside it (main thread only). Values out of range are clamped.
void setDisplayOptions(const DisplayOptions& options);
DisplayOptions displayOptions();

} // namespace platform::desktop
