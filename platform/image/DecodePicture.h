#pragma once

#include <optional>
#include <string_view>

#include "engine/ui/Picture.h"

namespace platform {

// A PNG, JPEG, GIF or BMP file's bytes as an RGBA picture; nothing when they are not a picture of
// one of those kinds or a side is above maxSide pixels.
std::optional<engine::Picture> DecodePicture(std::string_view bytes, int maxSide = 4096);

}  // namespace platform
