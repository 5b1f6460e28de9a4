#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

// Gives the text label on its object (or, on a text input, its placeholder) the localised text of a
// fixed name when the object is first active, and again when the player chooses another language.
// Template property: "itemName".
class TextLocalization : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();

    std::string _itemName;
    engine::Connection _languageChanged;
};

}  // namespace game
