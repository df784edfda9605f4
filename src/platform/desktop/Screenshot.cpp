#include "platform/desktop/Screenshot.h"

#include "platform/desktop/Gl.h"

#include <stb_image_write.h>
#include <vector>

namespace platform::desktop {

bool writeScreenshot(const std::filesystem::path& file, int width, int height, std::string& error) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows start at the bottom; a PNG's at the top. Alpha is written opaque: the window
    // is, whatever blending left in the channel.
    std::vector<unsigned char> flipped(pixels.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = pixels.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::copy(from, from + row, flipped.data() + static_cast<std::size_t>(y) * row);
    }
    for (std::size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        error = "the screenshot " + file.string() +
                " could not be written; check that its folder is writable";
        return false;
    }
    return true;
}

} // namespace platform::desktop
