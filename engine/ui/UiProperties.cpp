/*
 * Converts authored JSON values into vectors and colours, throwing when the shape or the colour
 * name is wrong.
 */
#include "engine/ui/UiProperties.h"

#include "engine/ui/Color.h"

namespace engine {

glm::vec2 ReadVec2(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 2) {
        throw std::invalid_argument("expected [x, y], got " + value.dump());
    }
    // An element that is a string or null makes get throw as well.
    return {value[0].get<float>(), value[1].get<float>()};
}

void ReadColorIfPresent(const nlohmann::json& properties, const char* key, glm::vec4& color) {
    // Indexing a const JSON object with a missing key is not allowed in nlohmann, so the key is
    // tested first.
    if (properties.contains(key)) {
        color = ReadColor(properties[key]);
    }
}

glm::vec4 ReadColor(const nlohmann::json& value) {
    if (value.is_string()) {
        const auto color = ParseHtmlColor(value.get_ref<const std::string&>());
        if (!color) {
            throw std::invalid_argument("unknown colour " + value.dump());
        }
        return *color;
    }
    if (!value.is_array() || value.size() < 3 || value.size() > 4) {
        throw std::invalid_argument("expected a colour, got " + value.dump());
    }
    // Three components mean an opaque colour: alpha becomes 1.
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
            value.size() == 4 ? value[3].get<float>() : 1.0f};
}

}  // namespace engine
