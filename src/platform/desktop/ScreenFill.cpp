/*
 * Fills a pixel rectangle by drawing an oversized triangle from vertex ids alone and letting the
 * scissor box limit it, with the GL objects made lazily in draw.
 */
#include "platform/desktop/ScreenFill.h"

#include <string>

namespace platform::desktop {
namespace {

// One triangle over the whole viewport; the scissor box cuts the rectangle out of it.
const char* const kScreenFillSource = R"glsl(
#ifdef VERTEX
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    gl_Position = vec4(corner, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = uColor;
}
#endif
)glsl";

} // namespace

ScreenFill::~ScreenFill() {
    // Zero until the first draw, so an unused object makes no GL call here.
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void ScreenFill::draw(int x, int y, int width, int height, int framebufferHeight,
                      std::uint32_t color) {
    // Set before building, so a failed build is not retried every call.
    if (!tried_) {
        tried_ = true;
        std::string error;
        program_ = Shader("screen fill", kScreenFillSource, error);
        colorAt_ = program_.uniform("uColor");
        glGenVertexArrays(1, &vao_);
    }
    // glScissor rejects negative sizes.
    if (!program_.valid() || width <= 0 || height <= 0) return;
    const auto channel = [color](int shift) {
        return static_cast<float>((color >> shift) & 0xffu) / 255.f;
    };
    program_.use();
    glUniform4f(colorAt_, channel(0), channel(8), channel(16), channel(24));
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom: y 10, height 100 in 720 rows gives 610.
    glScissor(x, framebufferHeight - y - height, width, height);
    // It holds no attributes, but a core profile needs one bound to draw.
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

} // namespace platform::desktop
