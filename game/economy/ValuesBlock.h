#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}

namespace game {

// The player's level and money, always in view while enabled, with a button that offers more money.
class ValuesBlock : public engine::Component {
public:
    // "levelText", "moneyText", "addMoneyButton": paths below the block.
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();

    std::string _levelTextPath, _moneyTextPath, _addMoneyButtonPath;
    engine::Text* _levelText = nullptr;
    engine::Text* _moneyText = nullptr;
    engine::Connection _moneyChanged, _levelChanged;
};

}  // namespace game
