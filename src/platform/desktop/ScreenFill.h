#pragma once

// Blends one colour over a rectangle of whole window pixels with a program that outputs nothing
// but that colour. A software rasteriser pays for every pixel a UI shape covers; a fader or a
// dimming panel over the whole window, drawn as an ImGui shape, also samples the font atlas's
// white texel at each of them and costs about twice as much. The colour is given as the bytes
// ImGui would have put on the vertices, so the pixels come out as the shape's would. Internal to
// src/platform/desktop; needs a current OpenGL 3.3 context when drawing, none to be made.

#include "platform/desktop/Shader.h"

#include <cstdint>

namespace platform::desktop {

class ScreenFill {
public:
    ScreenFill() = default;
    ~ScreenFill();
    ScreenFill(const ScreenFill&) = delete;
    ScreenFill& operator=(const ScreenFill&) = delete;

    // Blends `color` (ImGui's packing: red in the lowest byte, straight alpha) with the blend
    // state in place over the pixels x to x + width, y to y + height from the top-left of a
    // framebuffer `framebufferHeight` pixels tall. Leaves its program, vertex array and scissor
    // box bound and the scissor test on. The program is built on the first call; if it does not
    // build, nothing is drawn (it is a fixed source: that is a broken driver).
    void draw(int x, int y, int width, int height, int framebufferHeight, std::uint32_t color);

private:
    Shader program_;
    GLint colorAt_ = -1;
    GLuint vao_ = 0;
    bool tried_ = false;
};

} // namespace platform::desktop
