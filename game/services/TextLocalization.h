#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace game {

// Gives the text label on its object the localised text of a fixed name, once, when the object is
// first active. Template property: "itemName".
class TextLocalization : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;

private:
    std::string _itemName;
};

}  // namespace game
