#pragma once

#include <optional>
#include <string>

#include "engine/scene/GameObject.h"
#include "game/net/NetworkManager.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace game {

// Gives some of the local player's money to another player of the room (event 65). The amount is
// taken at once; the receiver gets it when they confirm.
//
// Template properties: "messageText", "inputField", "sendButton", "closeButton" (paths below the
// panel), "messageTextLocalizationName" (key of the question), "minLimit" (100).
class SendMoneyPanel : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void Show(PlayerRef targetPlayer);
    void Hide();
    void OnSendButtonClick();
    void OnInputFieldChanged(const std::string& inputString);
    void SendMoneyEvent(int amount);

    int MinLimit() const { return _minLimit; }
    engine::InputField* Input() { return Link(), _inputField; }
    engine::Text* MessageText() { return Link(), _messageTextField; }

private:
    void Link();
    static std::optional<int> WholeNumber(const std::string& text);

    std::string _messagePath, _inputPath, _sendPath, _closePath;
    std::string _messageTextLocalizationName = "MoneyTransferQuestion";
    int _minLimit = 100;
    bool _linked = false;
    engine::Text* _messageTextField = nullptr;
    engine::InputField* _inputField = nullptr;
    PlayerRef _targetPlayer;
};

}  // namespace game
