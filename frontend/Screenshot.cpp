/*
 * Reads the framebuffer into a top-down RGBA picture and turns such pictures into PNG bytes or
 * files and back. SavePng has EncodePng build the whole PNG in memory before it touches the disk.
 * Encoding failures come back as an empty vector, decoding failures as an empty optional.
 */
#include "frontend/Screenshot.h"

#include <cstring>
#include <string_view>

#include "engine/core/Files.h"
#include "frontend/Gl.h"

// The encoder is compiled here, private to this file; libstb's copy stays unused.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace frontend {

namespace {

// The encoder hands its output here; context is the vector that EncodePng passed along.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

glm::u8vec4 Image::At(int x, int y) const {
    // In a picture 4 pixels wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. Nothing checks
    // the coordinates, so the caller keeps them inside the picture.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Image ReadFramebuffer(glm::ivec2 size) {
    Image image{size.x, size.y, std::vector<std::uint8_t>(static_cast<std::size_t>(size.x) * size.y * 4)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL rows start at the bottom.
    const std::size_t stride = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> row(stride);
    // Rows are swapped from both ends inward: of 5 rows, 0 trades with 4 and 1 with 3, while row 2
    // stays.
    for (int y = 0; y < size.y / 2; ++y) {
        std::uint8_t* top = image.rgba.data() + static_cast<std::size_t>(y) * stride;
        std::uint8_t* bottom = image.rgba.data() + static_cast<std::size_t>(size.y - 1 - y) * stride;
        std::memcpy(row.data(), top, stride);
        std::memcpy(top, bottom, stride);
        std::memcpy(bottom, row.data(), stride);
    }
    // The window is opaque whatever alpha the drawing left behind.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    return image;
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
    std::vector<std::uint8_t> png;
    // The encoder gets a bare pointer and trusts the dimensions, so a buffer of any other size is
    // refused first.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return png;
    }
    if (stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, 4, image.rgba.data(),
                               image.width * 4) == 0) {
        png.clear();
    }
    return png;
}

std::optional<Image> DecodePng(const std::filesystem::path& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return std::nullopt;
    }
    // The 4 passed to stbi_load asks for RGBA whatever the file holds, so the byte count uses 4
    // and not channels.
    Image image{width, height,
                std::vector<std::uint8_t>(pixels, pixels + static_cast<std::size_t>(width) * height * 4)};
    stbi_image_free(pixels);
    return image;
}

bool SavePng(const Image& image, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> png = EncodePng(image);
    if (png.empty()) {
        return false;
    }
    return engine::WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

}  // namespace frontend
