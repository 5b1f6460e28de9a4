#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

// The settings' language control: each press moves to the next of the device's language, English,
// Russian and Portuguese, stores the choice and retitles the interface.
//
// Template properties: "button" (path below the object), "caption" (its text label).
class LanguageChoice : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void Next();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void ShowChoice();

    std::string _buttonPath = "Button";
    std::string _captionPath = "Button/Caption";
    engine::Ref<engine::Text> _caption;
};

}  // namespace game
