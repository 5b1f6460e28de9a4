/*
 * Shows or hides a panel whose label reads the localised caption, the players present and the
 * players needed, finding that label by its configured path on first use.
 */
#include "game/activities/FlagInitialPanel.h"

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/services/LocalizationManager.h"

namespace game {

void FlagInitialPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"playersText", _playersTextPath},
                               {"playersTextLocalizationName", _playersTextLocalizationName}});
}

// Null when the child or its Text is missing; a failed lookup is not remembered, so the next call
// searches again.
engine::Text* FlagInitialPanel::PlayersText() {
    if (!_playersTextField) {
        engine::GameObject* object = Object().FindChild(_playersTextPath);
        _playersTextField = object ? object->GetComponent<engine::Text>() : nullptr;
    }
    return _playersTextField.Get();
}

void FlagInitialPanel::Show(int playersIn, int minimalAmount) {
    Object().SetActive(true);
    // Without a label the panel still appears, only its text is skipped.
    if (engine::Text* label = PlayersText()) {
        // A caption "Players" with 2 and 4 reads "Players: 2/4".
        label->text = engine::Format("{0}: {1}/{2}",
                                     LocalizationManager::Of(App()).GetText(_playersTextLocalizationName),
                                     playersIn, minimalAmount);
    }
}

void FlagInitialPanel::Hide() {
    Object().SetActive(false);
}

}  // namespace game
