/*
 * Turns catalogue text into a GameData, or into nothing when the syntax, the shape or the minimum
 * height is unusable, so callers never receive a half-read catalogue.
 */
#include "game/core/GameData.h"

#include <nlohmann/json.hpp>

namespace game {

// Every field listed in these macros is required: a missing key throws, and FromJson turns that
// into an empty result.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(CharacterData, Image, ModelTemplate, DummyTemplate, AnimatorAvatar)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(LocationData, Image, SceneName)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(GameData, CharactersBaseSpeed, CharactersMinHeight, CharactersEqualSpeed,
                                   Characters, Locations, AnimationIcons)

std::optional<GameData> GameData::FromJson(const std::string& text) {
    // The false argument turns off parse exceptions, so bad syntax arrives as a discarded value.
    const auto root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        return std::nullopt;
    }
    try {
        auto data = root.get<GameData>();
        // Read separately because it may be absent.
        data.SpriteSheets = root.value("SpriteSheets", std::vector<std::string>{});
        // Speed is divided by this height, so zero and negative values are refused.
        if (!(data.CharactersMinHeight > 0.0f)) {
            return std::nullopt;
        }
        return data;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace game
