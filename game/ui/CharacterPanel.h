#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/ui/PanelBase.h"

namespace engine {
class RectTransform;
}

namespace game {

class AvatarButton;

// The character choice: one button per owned character, latest acquisition first, opened centred
// on screen, or scrolled to the current character when the row is wider than the screen. Apply
// stores the selection as the player's character.
class CharacterPanel : public PanelBase {
public:
    // "contentPanel" (path), "avatarButtonTemplate" (template name), "applyButton", "closeButton".
    void Configure(const nlohmann::json& properties) override;

    void Show() override;
    void Hide() override;
    void OnButtonClicked(AvatarButton& button, int charId);
    void Apply();
    // A button's fixed-aspect element tells its width once laid out: the row is placed then.
    void OnElementTransformSet(float width);

    std::string PortraitOf(int charId);
    const std::vector<AvatarButton*>& Buttons() const { return _buttons; }
    int SelectedCharId() const { return _selectedCharId; }

protected:
    void Awake() override;

private:
    void DestroyButtons();
    float RowOffset(float buttonWidth) const;  // the row's scroll, canvas units

    std::string _contentPath = "Content";
    std::string _avatarButtonTemplate = "Avatar button";
    std::string _applyButtonPath = "ApplyButton";
    std::string _closeButtonPath = "CloseButton";
    engine::Ref<engine::RectTransform> _contentPanel;
    std::vector<AvatarButton*> _buttons;
    int _selectedCharId = 0;
    int _selectedItemId = 0;  // position of the selected button in _buttons
    bool _isWaitingForTransformFlag = false;
};

}  // namespace game
