/*
 * Lets the player type or roll a nickname and stores it in PlayerData. Configure can replace the
 * default object paths, Awake resolves them and binds the three buttons, and Show refills the
 * field whenever the panel opens. Applying writes the field's text together with the name-set flag
 * and then hides the panel, so the next Show offers the stored name and the close button.
 */
#include "game/ui/ProfilePanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/InputField.h"
#include "game/core/PlayerData.h"
#include "game/ui/NicknamesManager.h"
#include "game/ui/UiLinks.h"

namespace game {

void ProfilePanel::Configure(const nlohmann::json& p) {
    PanelBase::Configure(p);
    engine::ReadProperties(p, {{"nameInputField", _nameInputPath},
                               {"closeButton", _closeButtonPath},
                               {"applyButton", _applyButtonPath},
                               {"generateButton", _generateButtonPath}});
}

void ProfilePanel::Awake() {
    PanelBase::Awake();
    if (engine::GameObject* o = FindLinked(*this, _nameInputPath)) {
        _nameInputField = o->GetComponent<engine::InputField>();
    }
    _closeButton = FindLinked(*this, _closeButtonPath);
    BindButton(*this, _closeButtonPath, [this] { OnCloseButton(); });
    BindButton(*this, _applyButtonPath, [this] { OnApplyButton(); });
    BindButton(*this, _generateButtonPath, [this] { OnGenerateButton(); });
}

void ProfilePanel::Show() {
    PanelBase::Show();
    const PlayerData& profile = PlayerData::Of(App());
    const bool nameSet = profile.IsPlayerNameSet();
    if (_closeButton) {
        _closeButton->SetActive(nameSet);
    }
    // Checked after the close button, so that button is still set when the panel has no input
    // field.
    if (!_nameInputField) {
        return;
    }
    _nameInputField->SetValidation(engine::CharacterValidation::Name);
    _nameInputField->SetText(nameSet ? profile.PlayerName() : RandomNickname());
}

std::string ProfilePanel::RandomNickname() {
    NicknamesManager* names = NicknamesManager::Instance(App());
    // Without a names manager the field still gets a text, the fixed fallback.
    return names ? names->GetRandomNickname() : "Anonymous";
}

void ProfilePanel::OnGenerateButton() {
    if (_nameInputField) {
        // Only the field changes here; the profile keeps its name until OnApplyButton stores the
        // new one.
        _nameInputField->SetText(RandomNickname());
    }
}

void ProfilePanel::OnApplyButton() {
    PlayerData& profile = PlayerData::Of(App());
    profile.SetPlayerName(_nameInputField ? _nameInputField->Text() : std::string());
    profile.SetIsPlayerNameSet(true);
    Hide();
}

}  // namespace game
