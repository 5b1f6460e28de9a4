#pragma once

#include <glm/glm.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Readers of the authored properties of widgets. Each throws on a wrong shape or an unknown name, so
// the instantiation reports the template as broken instead of building a half-configured widget.

glm::vec2 ReadVec2(const nlohmann::json& value);  // [x, y]
// [r, g, b] or [r, g, b, a] in 0..1, or a text colour ("#FF0000", "red").
glm::vec4 ReadColor(const nlohmann::json& value);
// Reads properties[key] into color when the key is there; leaves color as it was otherwise.
void ReadColorIfPresent(const nlohmann::json& properties, const char* key, glm::vec4& color);

template <typename E>
E ReadEnum(const nlohmann::json& value, std::initializer_list<std::pair<std::string_view, E>> names) {
    const auto& text = value.get_ref<const std::string&>();
    for (const auto& [name, e] : names) {
        if (name == text) {
            return e;
        }
    }
    throw std::invalid_argument("unknown value " + text);
}

}  // namespace engine
