#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace game {

// The characters standing beside the main menu's lootboxes: one of them, drawn at random, shows.
class LootBoxCharacterViewManager : public engine::Component {
public:
    void Show(bool show);

    // "charsView": names of the character objects of the scene.
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;  // found while they still show: a hidden object is not found by name

private:
    std::vector<std::string> _charNames;
    std::vector<engine::Ref<engine::GameObject>> _charsView;
};

}  // namespace game
