#pragma once

// The SDL2 window with its OpenGL 3.3 core context. Internal to src/platform/desktop.

#include <memory>
#include <string>

struct SDL_Window;

namespace platform::desktop {

class Window {
public:
    // Null (error says why and what to do) without a display or without OpenGL 3.3.
    static std::unique_ptr<Window> open(const std::string& title, int width, int height,
                                        bool fullscreen, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    void* glContext() const { return context_; }
    // Full screen at the desktop's resolution, or back to the window; no change when it already is.
    void setFullscreen(bool fullscreen);
    bool fullscreen() const;
    // Vertical sync where the driver offers it (SDL_GL_SetSwapInterval); set only on a change.
    void setVsync(bool vsync);
    void drawableSize(int& width, int& height) const;
    void swap();

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int swapInterval_ = -1; // as last set; -1 before the first
};

} // namespace platform::desktop
