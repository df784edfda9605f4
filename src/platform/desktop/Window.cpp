#include "platform/desktop/Window.h"

#include "platform/desktop/Gl.h"

#include <SDL.h>
#include <cstdlib>

namespace platform::desktop {

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height,
                                     bool fullscreen, std::string& error) {
    const auto noDisplay = [&error](const std::string& why) {
        error = "no display to open a window on (" + why +
                "); run on a desktop session, under Xvfb (xvfb-run), or use `quillmoor autoplay`";
        return nullptr;
    };
    // Without a display SDL would fall back to its invisible off-screen driver and the game would
    // run where nobody sees it; a driver asked for by name (SDL_VIDEODRIVER) is taken as meant.
    const bool namedDriver = std::getenv("SDL_VIDEODRIVER") != nullptr;
    if (!namedDriver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return noDisplay(SDL_GetError());
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!namedDriver && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return noDisplay("only SDL's " + driver + " driver started");
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // No high-DPI drawable: mouse positions and the drawable's pixels stay the same units.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<Window> w(new Window);
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
    if (!w->window_) {
        error = std::string("the window could not be created: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() +
                "); install the Mesa drivers (libgl1-mesa-dri) or update the graphics driver";
        return nullptr;
    }
    if (epoxy_gl_version() < 33) {
        error = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) +
                "." + std::to_string(epoxy_gl_version() % 10) + "; the game needs 3.3";
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 320, 180);
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::setFullscreen(bool fullscreen) {
    if (fullscreen != this->fullscreen())
        SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::setVsync(bool vsync) {
    const int interval = vsync ? 1 : 0;
    if (interval == swapInterval_) return;
    swapInterval_ = interval;
    // A driver without vertical sync refuses; the frame loop then runs free, which is no error.
    SDL_GL_SetSwapInterval(interval);
}

void Window::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

} // namespace platform::desktop
