/*
 * Builds a row of avatar buttons for the characters the player owns, tracks which one is chosen
 * and stores the choice on Apply. Show creates the buttons but cannot place the row yet, because
 * their width is unknown; it raises a flag, and the first width reported through
 * OnElementTransformSet positions the content. Clicks change just the selection and the previewed
 * model; the player's data changes in Apply. Hide destroys the buttons, so each Show starts from
 * an empty row.
 */
#include "game/ui/CharacterPanel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/LinearLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"
#include "game/core/SceneModelManager.h"
#include "game/economy/ShopDataManager.h"
#include "game/ui/AvatarButton.h"
#include "game/ui/UiLinks.h"

namespace game {

void CharacterPanel::Configure(const nlohmann::json& p) {
    PanelBase::Configure(p);
    engine::ReadProperties(p, {{"contentPanel", _contentPath},
                               {"avatarButtonTemplate", _avatarButtonTemplate},
                               {"applyButton", _applyButtonPath},
                               {"closeButton", _closeButtonPath}});
}

void CharacterPanel::Awake() {
    PanelBase::Awake();
    if (engine::GameObject* o = FindLinked(*this, _contentPath)) {
        _contentPanel = o->GetComponent<engine::RectTransform>();
    }
    BindButton(*this, _applyButtonPath, [this] { Apply(); });
    BindButton(*this, _closeButtonPath, [this] { Hide(); });
}

// Yields an empty string when there is no Linker or when the id lies outside the character table,
// so callers may pass an unchecked id.
std::string CharacterPanel::PortraitOf(int charId) {
    const Linker* linker = Linker::Instance(App());
    if (!linker) {
        return {};
    }
    const auto& characters = linker->GameDataAsset().Characters;
    return charId >= 0 && charId < static_cast<int>(characters.size()) ? characters[charId].Image
                                                                       : std::string();
}

void CharacterPanel::Show() {
    PanelBase::Show();
    DestroyButtons();  // a scene load closes the panel without hiding it
    const int current = PlayerData::Of(App()).CharacterIndex();
    // Without a linked content panel the buttons go directly under this panel, and the row is then
    // never moved.
    engine::Transform* parent = _contentPanel ? &_contentPanel->GetTransform() : &GetTransform();
    AvatarButton* selected = nullptr;
    for (int id : ShopDataManager::Of(App()).GetAvailableCharactersList()) {
        engine::GameObject* object = App().Instantiate(_avatarButtonTemplate, {}, {}, parent);
        auto* button = object ? object->GetComponent<AvatarButton>() : nullptr;
        if (!button) {
            continue;
        }
        button->Init(id, *this);
        _buttons.push_back(button);
        if (id == current) {
            _selectedCharId = id;
            // The index counts buttons actually created, not entries of the owned list, since ids
            // whose button failed were skipped above. RowOffset relies on this.
            _selectedItemId = static_cast<int>(_buttons.size()) - 1;
            selected = button;
        }
    }
    if (selected) {
        selected->Select();
    }
    // Raised after the loop, so a width reported while the buttons are still being created is
    // ignored.
    _isWaitingForTransformFlag = true;
}

// The first report after Show places the row and lowers the flag; reports from the other buttons
// then change nothing.
void CharacterPanel::OnElementTransformSet(float width) {
    if (!_isWaitingForTransformFlag) {
        return;
    }
    if (_contentPanel) {
        _contentPanel->anchoredPosition = {RowOffset(width), 0.0f};
    }
    _isWaitingForTransformFlag = false;
}

// A row that fits stands centred on the screen; a longer one is scrolled so that the chosen button is
// as near the middle as the row's ends allow, with no empty stretch beside either end.
float CharacterPanel::RowOffset(float width) const {
    // The caller has already checked _contentPanel, which is dereferenced here without a test.
    const auto* layout = _contentPanel->Object().GetComponent<engine::HorizontalLayoutGroup>();
    const float lead = layout ? layout->padding.left : 0.0f;  // where the first button starts, unscrolled
    const float step = width + (layout ? layout->spacing : 0.0f);
    const float count = static_cast<float>(_buttons.size());
    // There is one gap fewer than there are buttons: 5 buttons of width 100 with spacing 10 give 5
    // * 110 - 10 = 540. An empty row gives 0.
    const float row = count * step - (count > 0 ? step - width : 0.0f);
    const float view = engine::UiRectOf(Object()).size.x;
    if (row <= view) {
        // The lead is subtracted because the layout adds it again: with a view of 800, a row of
        // 540 and a lead of 20 the offset is 110, leaving 130 free on both sides.
        return (view - row) / 2.0f - lead;
    }
    const float chosenCentre = lead + static_cast<float>(_selectedItemId) * step + width / 2.0f;
    // The bounds are in order because the row is wider than the view here. With 10 such buttons
    // the row is 1090 and the limits are -310 and -20: index 5 has its centre at 620 and gives
    // -220, index 0 would give 330 and stops at -20, index 9 would give -660 and stops at -310.
    return std::clamp(view / 2.0f - chosenCentre, view - lead - row, -lead);
}

void CharacterPanel::OnButtonClicked(AvatarButton& button, int charId) {
    for (AvatarButton* b : _buttons) {
        if (b->IsSelect) {
            b->Deselect();
        }
    }
    _selectedCharId = charId;
    const auto it = std::find(_buttons.begin(), _buttons.end(), &button);
    // The clicked button has to be one from _buttons; for a foreign one this would be the size of
    // the list, not a position.
    _selectedItemId = static_cast<int>(it - _buttons.begin());
    if (SceneModelManager* display = SceneModelManager::Instance(App())) {
        display->ShowModel(charId);
    }
}

void CharacterPanel::Apply() {
    PlayerData& profile = PlayerData::Of(App());
    if (_selectedCharId != profile.CharacterIndex()) {
        profile.SetCharacterIndex(_selectedCharId);
    }
    Hide();
}

void CharacterPanel::Hide() {
    DestroyButtons();
    PanelBase::Hide();
}

// Lowering the flag as well keeps a late width report from placing a row that no longer exists.
void CharacterPanel::DestroyButtons() {
    for (AvatarButton* button : _buttons) {
        App().Destroy(button->Object());
    }
    _buttons.clear();
    _isWaitingForTransformFlag = false;
}

}  // namespace game
