#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "game/ui/PanelBase.h"

namespace engine {
class InputField;
}

namespace game {

// The nickname choice. Before a name was ever applied it has no close button, so the player can
// only leave it by applying one.
class ProfilePanel : public PanelBase {
public:
    // Paths: "nameInputField", "closeButton", "applyButton", "generateButton".
    void Configure(const nlohmann::json& properties) override;

    void Show() override;
    void OnApplyButton();
    void OnCloseButton() { Hide(); }
    void OnGenerateButton();

protected:
    void Awake() override;

private:
    std::string RandomNickname();

    std::string _nameInputPath = "NameInput";
    std::string _closeButtonPath = "Buttons/CloseButton";
    std::string _applyButtonPath = "Buttons/ApplyButton";
    std::string _generateButtonPath = "GenerateButton";
    engine::Ref<engine::InputField> _nameInputField;
    engine::Ref<engine::GameObject> _closeButton;
};

}  // namespace game
