#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string_view>

namespace engine {

// An RGBA colour from the markup and template form: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA", or one
// of the usual colour names ("red", "green", "blue", "white", ...). Nothing when the text is neither.
std::optional<glm::vec4> ParseHtmlColor(std::string_view text);

}  // namespace engine
