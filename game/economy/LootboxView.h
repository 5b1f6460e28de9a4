#pragma once

#include <string>

#include "engine/scene/GameObject.h"

namespace engine {
class Animator;
}

namespace game {

// One box model of the main menu. Its animator, where it has one, takes the triggers "Open", "Close"
// and "Fall"; without one, or without a visual, the operations are skipped.
class LootboxView : public engine::Component {
public:
    void Show();
    void Hide();
    void Open();
    void Close();
    void Fall();  // closes first, so only "Fall" stays set

    // "visual": path of the object shown and hidden, below this one.
    void Configure(const nlohmann::json& properties) override;

private:
    engine::GameObject* Visual();
    engine::Animator* Anim();

    std::string _visualPath = "Visual";
};

}  // namespace game
