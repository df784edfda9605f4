#include "platform/desktop/Screenshot.h"

#include "platform/desktop/Gl.h"

#include <stb_image_write.h>
#include <vector>

namespace platform::desktop {

bool writeScreenshot(const std::filesystem::path& file, int width, int height, std::string& error) {
    // RGB only: the window is opaque whatever blending left in its alpha. One buffer, flipped by
    // the writer (OpenGL's rows start at the bottom, a PNG's at the top), so a screenshot adds
    // one picture's worth of memory and the encoder's, not three pictures.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    stbi_flip_vertically_on_write(1);
    const int written = stbi_write_png(file.c_str(), width, height, 3, pixels.data(), width * 3);
    stbi_flip_vertically_on_write(0);
    if (!written) {
        error = "the screenshot " + file.string() +
                " could not be written; check that its folder is writable";
        return false;
    }
    return true;
}

} // namespace platform::desktop
