/*
 * Credits received money one transfer at a time. Show either presents a transfer or queues it
 * behind the one on display, and ApplyAndClose pays out the current one and moves on to the next.
 * A positive _moneyAmount is what marks the panel as occupied.
 */
#include "game/social/ReceiveMoneyPanel.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "game/core/PlayerData.h"
#include "game/services/LocalizationManager.h"
#include "game/social/SocialUi.h"
#include "game/ui/UiLinks.h"

namespace game {

void ReceiveMoneyPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"messageText", _messagePath},
                               {"moneyText", _moneyPath},
                               {"confirmButton", _confirmPath},
                               {"messageTextLocalizationName", _messageTextLocalizationName}});
}

void ReceiveMoneyPanel::Link() {
    if (_linked) {
        return;
    }
    _linked = true;
    _messageTextField = FindLinkedComponent<engine::Text>(*this, _messagePath);
    _moneyTextField = FindLinkedComponent<engine::Text>(*this, _moneyPath);
    BindButton(*this, _confirmPath, [this] { ApplyAndClose(); });
}

void ReceiveMoneyPanel::Show(const PlayerRef& player, int moneyAmount) {
    Transfer transfer{player ? player->nickName : std::string("A player who left"), moneyAmount};
    if (_moneyAmount > 0) {
        _queue.push_back(std::move(transfer));
        return;
    }
    Present(transfer);
}

void ReceiveMoneyPanel::Present(const Transfer& transfer) {
    Link();
    _moneyAmount = transfer.amount;
    SetLabel(_messageTextField,
             engine::EscapeMarkup(transfer.senderName + " " +
                                  LocalizationManager::Of(App()).GetText(_messageTextLocalizationName)));
    SetLabel(_moneyTextField, std::to_string(transfer.amount));
    Object().SetActive(true);
}

void ReceiveMoneyPanel::ApplyAndClose() {
    // Stops a repeated confirm from paying again once the amount is cleared.
    if (_moneyAmount <= 0) {
        return;
    }
    PlayerData& profile = PlayerData::Of(App());
    // Added in 64 bits so the sum cannot overflow an int, then capped: 2147483000 plus 1000 is
    // stored as 2147483647.
    const std::int64_t total = std::int64_t{profile.Money()} + _moneyAmount;
    profile.SetMoney(static_cast<int>(std::min<std::int64_t>(total, std::numeric_limits<int>::max())));
    _moneyAmount = 0;
    if (!_queue.empty()) {
        // Copied, since popping the front destroys the element. Present then sets the amount
        // again, keeping the panel occupied for the next confirm.
        const Transfer next = _queue.front();
        _queue.pop_front();
        Present(next);
        return;
    }
    Object().SetActive(false);
}

}  // namespace game
