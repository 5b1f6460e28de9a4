#pragma once

#include <string>

namespace game {

// One playable character of the catalogue; its index in GameData::Characters is its character id.
struct CharacterData {
    std::string Image;           // portrait sprite; its name is the character's name
    std::string ModelTemplate;   // in-game model placed under the avatar; holds the skinned body
    std::string DummyTemplate;   // the model shown in the main menu
    std::string AnimatorAvatar;  // rig the avatar's animator takes while this character is shown
};

}  // namespace game
