/*
 * Lets the local player enter an amount of money and send it to one player in the room. Show sets
 * the target and attaches the input handler, which corrects the field after each edit; the send
 * button reads the text again and checks it independently. The amount leaves the local balance
 * only on the path that also raises the network event. Hide clears the field and releases the
 * target.
 */
#include "game/social/SendMoneyPanel.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "game/core/PlayerData.h"
#include "game/net/EventCodes.h"
#include "game/services/LocalizationManager.h"
#include "game/social/SocialUi.h"
#include "game/ui/UiLinks.h"

namespace game {

void SendMoneyPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"messageText", _messagePath},
                               {"inputField", _inputPath},
                               {"sendButton", _sendPath},
                               {"closeButton", _closePath},
                               {"messageTextLocalizationName", _messageTextLocalizationName},
                               {"minLimit", _minLimit}});
}

void SendMoneyPanel::Link() {
    if (_linked) {
        return;
    }
    _linked = true;
    _messageTextField = FindLinkedComponent<engine::Text>(*this, _messagePath);
    _inputField = FindLinkedComponent<engine::InputField>(*this, _inputPath);
    BindButton(*this, _sendPath, [this] { OnSendButtonClick(); });
    BindButton(*this, _closePath, [this] { Hide(); });
}

// The whole text must be one number that fits an int. "12" gives 12, while "12a", " 12", "+12" and
// an empty text give nothing, as does a value out of range. "-5" does parse and is left to the
// limit checks.
std::optional<int> SendMoneyPanel::WholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void SendMoneyPanel::Show(PlayerRef targetPlayer) {
    Link();
    _targetPlayer = std::move(targetPlayer);
    Object().SetActive(true);
    const std::string name = _targetPlayer ? _targetPlayer->nickName : std::string();
    SetLabel(_messageTextField,
             engine::EscapeMarkup(LocalizationManager::Of(App()).GetText(_messageTextLocalizationName) + " " +
                                  name + "?"));
    if (_inputField) {
        // Show runs for each new target; clearing first keeps handlers from piling up on the
        // field.
        _inputField->onEndEdit.RemoveAllListeners();
        _inputField->onEndEdit.AddListener(this,
                                           [this](const std::string& text) { OnInputFieldChanged(text); });
    }
}

void SendMoneyPanel::Hide() {
    if (_inputField) {
        _inputField->SetText("");
    }
    _targetPlayer = nullptr;
    Object().SetActive(false);
}

void SendMoneyPanel::OnInputFieldChanged(const std::string& inputString) {
    if (!_inputField) {
        return;
    }
    const auto number = WholeNumber(inputString);
    const int money = PlayerData::Of(App()).Money();
    // With a minimum of 10 and a balance of 50, "3" becomes "10", "80" becomes "50" and "abc" is
    // cleared. The minimum is tested first, so with a balance of 5 an entry of 3 still becomes
    // "10", which the send button then refuses.
    if (!number) {
        _inputField->SetTextWithoutNotify("");
    } else if (*number < _minLimit) {
        _inputField->SetTextWithoutNotify(std::to_string(_minLimit));
    } else if (*number > money) {
        _inputField->SetTextWithoutNotify(std::to_string(money));
    }
}

void SendMoneyPanel::OnSendButtonClick() {
    const auto amount = _inputField ? WholeNumber(_inputField->Text()) : std::nullopt;
    if (!amount) {
        return;
    }
    // Checked again because the balance may have changed since the field was corrected. If the
    // balance is below the minimum, no amount passes.
    if (*amount >= _minLimit && *amount <= PlayerData::Of(App()).Money()) {
        SendMoneyEvent(*amount);
        Hide();
    }
}

void SendMoneyPanel::SendMoneyEvent(int amount) {
    NetworkManager* net = NetworkManager::Instance(App());
    // The target may have left while the panel was open; then neither the message nor the
    // deduction happens.
    if (!net || !_targetPlayer || !net->IsPlayerInRoom(*_targetPlayer)) {
        return;
    }
    net->RaiseEvent(MONEY_SEND_MSG_CODE, std::vector<int>{_targetPlayer->actorNumber},
                    EventContent(mp::protocol::ValueArray{EventContent(static_cast<int32_t>(amount))}));
    PlayerData& profile = PlayerData::Of(App());
    profile.SetMoney(profile.Money() - amount);
}

}  // namespace game
