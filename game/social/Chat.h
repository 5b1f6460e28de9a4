#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "game/net/RoomEvent.h"
#include "multiplayer/protocol/Messages.h"

namespace engine {
class Image;
class InputField;
}  // namespace engine

namespace game {

class ChatBox;

// The location's text chat. A line goes to the whole room as event 66 and is shown, when the service
// hands it back, in the mini and the full box; the sender's name is blue for the local player's own
// lines, green for system lines and red for the others'. One per location scene.
//
// Template properties (paths below the chat's object): "inputField", "sendButton", "switchButton",
// "minimizeButtonIcon", "fullObject", "fullBox", "miniObject", "miniBox"; sprites "upIconSprite",
// "downIconSprite".
class Chat : public engine::Component {
public:
    static constexpr int SystemMessageIdHash = -1;
    static constexpr const char* SystemName = "System";
    static constexpr const char* SubmitButton = "Submit";  // the keyboard's Enter, fed by the window

    static Chat* Instance(engine::Application& app);

    void Configure(const nlohmann::json& properties) override;

    std::string PlayerName();
    void OnSendClick();
    void SendChatMessage(const std::string& message);
    void SendSystemMessage(const std::string& message);
    void AddMessageToChat(const std::string& senderName, const std::string& message, int idHash, bool ours);
    void OnSwitchClick();
    // Opens the input for typing (the keyboard's Enter when the input is closed).
    void FocusInput();

    bool IsMinimized() const { return _isMinimized; }
    ChatBox* FullBox() const { return _fullBox; }
    ChatBox* MiniBox() const { return _miniBox; }
    engine::InputField* InputField() const { return _chatInputField; }
    int LocalIdHash() const { return _localIdHash; }

    // The hash every client computes the same way (FNV-1a, 32 bits) over its user id.
    static std::int32_t SenderHash(const std::string& userId);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update(float dt) override;

private:
    void ReceiveChatMessage(const RoomEvent& e);
    void OnChatRefused(std::uint8_t code, int retryAfterMs);
    // Tells the refusals a player would notice: an avatar that others may not see, a name not changed.
    void OnRequestRefused(mp::protocol::MessageType request, mp::protocol::RefusalCause cause);
    void SetViews(bool minimized);

    struct Paths {
        std::string inputField, sendButton, switchButton, minimizeButtonIcon, fullObject, fullBox, miniObject,
            miniBox;
    };
    Paths _paths;
    std::string _upIconSprite;
    std::string _downIconSprite;
    engine::InputField* _chatInputField = nullptr;
    engine::Image* _minimizeButtonIcon = nullptr;
    engine::Ref<engine::GameObject> _fullObject;
    engine::Ref<engine::GameObject> _miniObject;
    ChatBox* _fullBox = nullptr;
    ChatBox* _miniBox = nullptr;
    bool _isMinimized = false;
    std::int32_t _localIdHash = 0;
    bool _editEnded = false;  // the input was left since the last frame; Enter then sends
    engine::Connection _events;
    engine::Connection _refusals;
    engine::Connection _requestRefusals;
};

}  // namespace game
