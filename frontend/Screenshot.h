#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace frontend {

// An RGBA picture, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    glm::u8vec4 At(int x, int y) const;
};

// The current read framebuffer (the back buffer before Swap), size in pixels.
Image ReadFramebuffer(glm::ivec2 size);

// PNG bytes of an image; empty when encoding fails.
std::vector<std::uint8_t> EncodePng(const Image& image);
std::optional<Image> DecodePng(const std::filesystem::path& path);

// Writes the image as PNG through a temporary file; false when encoding or writing fails.
bool SavePng(const Image& image, const std::filesystem::path& path);

}  // namespace frontend
