#pragma once

#include <deque>
#include <string>

#include "engine/scene/GameObject.h"
#include "game/net/NetworkManager.h"

namespace engine {
class Text;
}

namespace game {

// Shows money another player gave and credits it when the local player confirms. Transfers that
// arrive while one waits are queued and shown in turn; the panel has no way to close without
// crediting, so no transfer is lost.
//
// Template properties: "messageText", "moneyText", "confirmButton" (paths below the panel),
// "messageTextLocalizationName" (key of the text after the sender's name).
class ReceiveMoneyPanel : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    // The sender may have left already: the transfer is shown all the same.
    void Show(const PlayerRef& player, int moneyAmount);
    void ApplyAndClose();

    int WaitingAmount() const { return _moneyAmount; }
    std::size_t QueuedCount() const { return _queue.size(); }
    engine::Text* MessageText() { return Link(), _messageTextField; }
    engine::Text* MoneyText() { return Link(), _moneyTextField; }

private:
    struct Transfer {
        std::string senderName;
        int amount;
    };
    void Link();
    void Present(const Transfer& transfer);

    std::string _messagePath, _moneyPath, _confirmPath;
    std::string _messageTextLocalizationName = "MoneyReceived";
    bool _linked = false;
    engine::Text* _messageTextField = nullptr;
    engine::Text* _moneyTextField = nullptr;
    int _moneyAmount = 0;         // shown and waiting to be credited; 0 when the panel is closed
    std::deque<Transfer> _queue;  // arrived while another waited, oldest first
};

}  // namespace game
