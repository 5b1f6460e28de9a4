/*
 * Decodes an image held in memory into four-channel pixels, refusing input that is empty,
 * unreadable or too large.
 */
#include "platform/image/DecodePicture.h"

#include <stb/stb_image.h>

#include <limits>

namespace platform {

std::optional<engine::Picture> DecodePicture(std::string_view bytes, int maxSide) {
    // The decoder takes the length as an int, so a larger size must be refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // Reads only the header, so an oversized picture is refused before memory for its pixels is
    // allocated.
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0 || width <= 0 || height <= 0 ||
        width > maxSide || height > maxSide) {
        return std::nullopt;
    }
    // The final 4 forces RGBA output whatever the file holds; channels receives the file's own
    // count and is not used for the size.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return std::nullopt;
    }
    engine::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return picture;
}

}  // namespace platform
