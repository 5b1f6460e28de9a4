#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/core/CharacterData.h"
#include "game/core/LocationData.h"

namespace game {

// The catalogue the authors set in the resource "GameData": characters, locations, the social
// animations' icons and the avatars' speed constants.
struct GameData {
    float CharactersBaseSpeed = 3.0f;   // m/s of a character whose height is CharactersMinHeight
    float CharactersMinHeight = 1.2f;   // metres; speed scales with height / CharactersMinHeight
    float CharactersEqualSpeed = 4.0f;  // m/s of every avatar while a flag game runs
    std::vector<CharacterData> Characters;
    std::vector<LocationData> Locations;
    std::vector<std::string> AnimationIcons;  // sprite names, in animation-index order
    // Sprite sheets that hold the sprites named above, loaded with the catalogue so names resolve.
    std::vector<std::string> SpriteSheets;

    // Nothing when the text is not a catalogue of that shape.
    static std::optional<GameData> FromJson(const std::string& text);
};

}  // namespace game
