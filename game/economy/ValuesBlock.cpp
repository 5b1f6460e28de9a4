/*
 * Shows the player's level and money in two texts that Awake looks up from configured paths. While
 * the block is enabled, either change event of PlayerData leads to Refresh, which rewrites both
 * texts from the current profile. OnDisable drops the subscriptions, so changes made meanwhile are
 * picked up by the Refresh in the next OnEnable.
 */
#include "game/economy/ValuesBlock.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/UiLinks.h"

namespace game {

void ValuesBlock::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"levelText", _levelTextPath},
                               {"moneyText", _moneyTextPath},
                               {"addMoneyButton", _addMoneyButtonPath}});
}

void ValuesBlock::Awake() {
    _levelText = FindLinkedComponent<engine::Text>(*this, _levelTextPath);
    _moneyText = FindLinkedComponent<engine::Text>(*this, _moneyTextPath);
    if (!_addMoneyButtonPath.empty()) {
        BindButton(*this, _addMoneyButtonPath, [this] {
            // Looked up at each press rather than kept, so the menu need not exist when the block
            // awakes; with none, the press does nothing.
            if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
                overlay->ShowAddMoneyPanel(true);
            }
        });
    }
}

void ValuesBlock::OnEnable() {
    PlayerData& profile = PlayerData::Of(App());
    _moneyChanged = profile.MoneyChangedEvent.Subscribe([this] { Refresh(); });
    _levelChanged = profile.LevelChangedEvent.Subscribe([this] { Refresh(); });
    // The events only tell later changes, so the present values are written here.
    Refresh();
}

void ValuesBlock::OnDisable() {
    _moneyChanged.Disconnect();
    _levelChanged.Disconnect();
}

void ValuesBlock::Refresh() {
    const PlayerData& profile = PlayerData::Of(App());
    if (_levelText) {
        _levelText->text = std::to_string(profile.Level());
    }
    if (_moneyText) {
        _moneyText->text = std::to_string(profile.Money());
    }
}

}  // namespace game
