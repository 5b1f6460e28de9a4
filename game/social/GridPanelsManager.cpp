/*
 * Switches the picker between its two grids inside one frame. ShowPanel hides both grids, shows
 * the frame and then opens the wanted grid with its item count and title, while HidePanels closes
 * frame and grids and sets the linked buttons back to normal. A grid's own Hide, run by its close
 * button or its countdown, comes back to HidePanels through the manager passed to its Show.
 */
#include "game/social/GridPanelsManager.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/core/Linker.h"
#include "game/services/LocalizationManager.h"
#include "game/social/GridScrollPanel.h"
#include "game/social/SocialButton.h"
#include "game/social/SocialUi.h"
#include "game/ui/UiLinks.h"

namespace game {

void GridPanelsManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"emojiPanel", _emojiPath},
                               {"animPanel", _animPath},
                               {"titleText", _titlePath},
                               {"panelContentHolder", _holderPath},
                               {"linkedButtons", _linkedButtonPaths}});
}

void GridPanelsManager::Awake() {
    _emojiPanel = FindLinkedComponent<GridScrollPanel>(*this, _emojiPath);
    _animPanel = FindLinkedComponent<GridScrollPanel>(*this, _animPath);
    _titleTextField = FindLinkedComponent<engine::Text>(*this, _titlePath);
    _panelContentHolder = FindLinked(*this, _holderPath);
    for (const std::string& path : _linkedButtonPaths) {
        // Paths that lead to no SocialButton are left out, so HidePanels can use each stored
        // pointer without a check.
        if (auto* button = FindLinkedComponent<SocialButton>(*this, path)) {
            _linkedButtons.push_back(button);
        }
    }
}

void GridPanelsManager::HideGrids() {
    for (GridScrollPanel* grid : {_emojiPanel, _animPanel}) {
        if (grid) {
            // Switches the grid's object off directly. GridScrollPanel::Hide would call
            // HidePanels, which calls this method again, without end.
            SetShown(&grid->Object(), false);
        }
    }
}

void GridPanelsManager::ShowPanel(GridPanelsType type) {
    // Both grids go off before one comes on, so switching from emoji to animations never leaves
    // the two active together.
    HideGrids();
    SetShown(_panelContentHolder.Get(), true);
    const Linker* linker = Linker::Instance(App());
    if (!linker) {
        return;
    }
    LocalizationManager& texts = LocalizationManager::Of(App());
    if (type == GridPanelsType::Animations && _animPanel) {
        _animPanel->Show(linker->GetAnimationsCount(), *this);
        SetLabel(_titleTextField, texts.GetText("Animations"));
    } else if (type == GridPanelsType::Emoji && _emojiPanel) {
        _emojiPanel->Show(linker->GetEmojiCount(), *this);
        SetLabel(_titleTextField, texts.GetText("Emoji"));
    }
}

void GridPanelsManager::HidePanels() {
    SetShown(_panelContentHolder.Get(), false);
    HideGrids();
    for (SocialButton* button : _linkedButtons) {
        button->SetNormal();
    }
}

bool GridPanelsManager::IsOpen() const {
    return _panelContentHolder && _panelContentHolder->ActiveSelf();
}

}  // namespace game
