#include "game/core/GameData.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "game/core/JsonFields.h"

namespace game {

namespace {
using Json = nlohmann::json;
using namespace json_fields;

bool AllStrings(const Json& array) {
    return std::all_of(array.begin(), array.end(), [](const Json& v) { return v.is_string(); });
}

std::optional<std::vector<CharacterData>> CharactersFromJson(const Json& array) {
    std::vector<CharacterData> characters;
    for (const auto& c : array) {
        if (!HasString(c, "Image") || !HasString(c, "ModelTemplate") || !HasString(c, "DummyTemplate") ||
            !HasString(c, "AnimatorAvatar")) {
            return std::nullopt;
        }
        characters.push_back({c["Image"].get<std::string>(), c["ModelTemplate"].get<std::string>(),
                              c["DummyTemplate"].get<std::string>(), c["AnimatorAvatar"].get<std::string>()});
    }
    return characters;
}

std::optional<std::vector<LocationData>> LocationsFromJson(const Json& array) {
    std::vector<LocationData> locations;
    for (const auto& l : array) {
        if (!HasString(l, "Image") || !HasString(l, "SceneName")) {
            return std::nullopt;
        }
        locations.push_back({l["Image"].get<std::string>(), l["SceneName"].get<std::string>()});
    }
    return locations;
}
}  // namespace

std::optional<GameData> GameData::FromJson(const std::string& text) {
    const auto root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !HasNumber(root, "CharactersBaseSpeed") ||
        !HasNumber(root, "CharactersMinHeight") || !HasNumber(root, "CharactersEqualSpeed") ||
        !HasArray(root, "Characters") || !HasArray(root, "Locations") || !HasArray(root, "AnimationIcons") ||
        !AllStrings(root["AnimationIcons"])) {
        return std::nullopt;
    }
    if (root.contains("SpriteSheets") &&
        (!root["SpriteSheets"].is_array() || !AllStrings(root["SpriteSheets"]))) {
        return std::nullopt;
    }
    auto characters = CharactersFromJson(root["Characters"]);
    auto locations = LocationsFromJson(root["Locations"]);
    if (!characters || !locations || root["CharactersMinHeight"].get<float>() <= 0.0f) {
        return std::nullopt;
    }
    GameData data;
    data.CharactersBaseSpeed = root["CharactersBaseSpeed"].get<float>();
    data.CharactersMinHeight = root["CharactersMinHeight"].get<float>();
    data.CharactersEqualSpeed = root["CharactersEqualSpeed"].get<float>();
    data.Characters = std::move(*characters);
    data.Locations = std::move(*locations);
    data.AnimationIcons = root["AnimationIcons"].get<std::vector<std::string>>();
    data.SpriteSheets = root.value("SpriteSheets", std::vector<std::string>{});
    return data;
}

}  // namespace game
