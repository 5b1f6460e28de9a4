/*
 * Carries chat lines between the input field, the room and the two boxes. A typed line is not
 * shown on sending: it goes out through RaiseEvent and appears when ReceiveChatMessage gets it
 * back, so adding it locally as well would show it twice. Notices about refused requests skip the
 * network and go straight to AddMessageToChat. Awake links the scene objects, Start computes the
 * hash that helps mark own lines, and the network subscriptions live from OnEnable to OnDisable.
 */
#include "game/social/Chat.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/input/InputState.h"
#include "engine/scene/Property.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TextMarkup.h"
#include "game/core/PlayerData.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/social/BlockController.h"
#include "game/social/ChatBox.h"
#include "game/ui/UiLinks.h"

namespace game {

Chat* Chat::Instance(engine::Application& app) {
    return app.Services().Get<Chat>();
}

std::int32_t Chat::SenderHash(const std::string& userId) {
    // The unsigned type makes the multiplication wrap at 32 bits, which signed overflow would not
    // guarantee, and unsigned char keeps bytes above 127 positive. The final cast keeps the bits:
    // "a" hashes to 0xE40C292C, returned as -468965076.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : userId) {
        hash = (hash ^ c) * 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

void Chat::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"inputField", _paths.inputField},
                               {"sendButton", _paths.sendButton},
                               {"switchButton", _paths.switchButton},
                               {"minimizeButtonIcon", _paths.minimizeButtonIcon},
                               {"fullObject", _paths.fullObject},
                               {"fullBox", _paths.fullBox},
                               {"miniObject", _paths.miniObject},
                               {"miniBox", _paths.miniBox},
                               {"upIconSprite", _upIconSprite},
                               {"downIconSprite", _downIconSprite}});
}

void Chat::Awake() {
    App().Services().Set<Chat>(this);
    _chatInputField = FindLinkedComponent<engine::InputField>(*this, _paths.inputField);
    _minimizeButtonIcon = FindLinkedComponent<engine::Image>(*this, _paths.minimizeButtonIcon);
    _fullObject = FindLinked(*this, _paths.fullObject);
    _miniObject = FindLinked(*this, _paths.miniObject);
    _fullBox = FindLinkedComponent<ChatBox>(*this, _paths.fullBox);
    _miniBox = FindLinkedComponent<ChatBox>(*this, _paths.miniBox);
    BindButton(*this, _paths.sendButton, [this] { OnSendClick(); });
    BindButton(*this, _paths.switchButton, [this] { OnSwitchClick(); });
    if (_chatInputField) {
        // Only noted here: Update sends the line if Enter was pressed too, so leaving the field in
        // another way keeps the text unsent.
        _chatInputField->onEndEdit.AddListener(this, [this](const std::string&) { _editEnded = true; });
    }
}

void Chat::Start() {
    // The proved user id, which rooms publish anyway: a device identifier would tell every room which
    // device the player uses.
    _localIdHash = SenderHash(PlayerData::Of(App()).GUID());
    // Matches _isMinimized, which starts false: the full view comes first.
    if (_miniObject) {
        _miniObject->SetActive(false);
    }
}

void Chat::OnDestroy() {
    App().Services().Clear<Chat>(this);
}

void Chat::OnEnable() {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        _events = net->EventReceived.Subscribe([this](const RoomEvent& e) { ReceiveChatMessage(e); });
        _refusals = net->EventRefusedEvent.Subscribe(
            [this](std::uint8_t code, int retryAfterMs) { OnChatRefused(code, retryAfterMs); });
        _requestRefusals = net->RequestRefusedEvent.Subscribe(
            [this](mp::protocol::MessageType request, mp::protocol::RefusalCause cause) {
                OnRequestRefused(request, cause);
            });
    }
}

void Chat::OnDisable() {
    // The callbacks hold this, so they must not outlive the enabled state; lines that arrive while
    // the chat is disabled are not shown later.
    _events.Disconnect();
    _refusals.Disconnect();
    _requestRefusals.Disconnect();
}

// Enter opens the input; Enter that leaves the input sends its line.
void Chat::Update(float) {
    const bool submit = engine::InputState::Of(App()).GetButtonDown(SubmitButton);
    // Tested before the focus: the Enter that ended the edit leaves the field unfocused, and the
    // second branch would open it again instead of sending.
    if (submit && _editEnded) {
        OnSendClick();
    } else if (submit && _chatInputField && !_chatInputField->IsFocused()) {
        FocusInput();
    }
    // Cleared on every pass, so an edit left earlier by a click does not turn a later Enter into a
    // send.
    _editEnded = false;
}

void Chat::FocusInput() {
    // A field hidden by an inactive parent is left alone, so Enter does nothing then.
    if (_chatInputField && _chatInputField->Object().ActiveInHierarchy()) {
        _chatInputField->Focus();
    }
}

std::string Chat::PlayerName() {
    return PlayerData::Of(App()).PlayerName();
}

void Chat::OnSendClick() {
    if (!_chatInputField || _chatInputField->Text().empty()) {
        return;
    }
    SendChatMessage(_chatInputField->Text());
    _chatInputField->SetText("");
}

void Chat::SendChatMessage(const std::string& message) {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        // ReceiveChatMessage reads name, text and hash by index in this order; change it there and
        // in SendSystemMessage together.
        net->RaiseEvent(
            SEND_CHAT_MESSAGE_CODE, ReceiverGroup::All,
            EventContent(mp::protocol::ValueArray{EventContent(PlayerName()), EventContent(message),
                                                  EventContent(static_cast<int32_t>(_localIdHash))}));
    }
}

void Chat::SendSystemMessage(const std::string& message) {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        net->RaiseEvent(SEND_CHAT_MESSAGE_CODE, ReceiverGroup::All,
                        EventContent(mp::protocol::ValueArray{EventContent(SystemName), EventContent(message),
                                                              EventContent(int32_t{SystemMessageIdHash})}));
    }
}

void Chat::ReceiveChatMessage(const RoomEvent& e) {
    if (e.code != SEND_CHAT_MESSAGE_CODE) {
        return;
    }
    PayloadReader reader(e.content);
    const auto senderName = reader.String(0);
    const auto text = reader.String(1);
    const auto hash = reader.Int(2);
    // The three values are dereferenced further down, so a payload of the wrong shape must end
    // here.
    if (reader.Failed()) {
        App().GetLog().Error(engine::Format("Can't parse chat message. Error: {0}", reader.Error()));
        return;
    }
    // Judged by the actor the event came from, not by the name or hash in the payload, which the
    // sender fills in.
    if (BlockController::Hides(App(), e.senderActor)) {
        return;
    }
    NetworkManager* net = NetworkManager::Instance(App());
    // The hash alone can be copied from any earlier line: our own line also comes from our own actor.
    const bool ours = net && e.senderActor == net->LocalActorNumber();
    AddMessageToChat(*senderName, *text, *hash, ours);
}

void Chat::AddMessageToChat(const std::string& senderName, const std::string& message, int idHash,
                            bool ours) {
    // Blue needs both conditions: a line with our hash from another actor falls through to red.
    // The system hash gives green even with ours false, which is what the local notices pass.
    const char* color = idHash == _localIdHash && ours  ? "blue"
                        : idHash == SystemMessageIdHash ? "green"
                                                        : "red";
    // Names and lines are shown as typed: only our own format colours the line.
    const std::string line = engine::Format("<color={0}>{1}</color>: {2}", color,
                                            engine::EscapeMarkup(senderName), engine::EscapeMarkup(message));
    // Both boxes get the line, also the one out of view, so switching views finds it there.
    if (_miniBox) {
        _miniBox->AddMessage(line);
    }
    if (_fullBox) {
        _fullBox->AddMessage(line);
    }
}

// Told by the relay only to the one who sent too fast; nobody else sees the refused lines.
void Chat::OnChatRefused(std::uint8_t code, int retryAfterMs) {
    if (code != SEND_CHAT_MESSAGE_CODE) {
        return;
    }
    // Rounds up, so the player is not told to try too early: 1500 ms gives 2499 / 1000 = 2 s, and
    // exactly 1000 ms gives 1 s.
    const int seconds = (retryAfterMs + 999) / 1000;
    // Added directly and not through SendSystemMessage, which would show the notice to the whole
    // room.
    AddMessageToChat(
        SystemName,
        engine::Format("You are sending messages too fast. You can chat again in {0} s.", seconds),
        SystemMessageIdHash, false);
}

void Chat::OnRequestRefused(mp::protocol::MessageType request, mp::protocol::RefusalCause cause) {
    namespace mpp = mp::protocol;
    const char* text = nullptr;
    // A refused Instantiate is told whatever the cause; oversized properties are told unless they
    // were the room's own, which hold no player's name or profile. Other refusals leave text null
    // and stay silent.
    if (request == mpp::TypeOf<mpp::Instantiate>()) {
        text =
            "The room holds too many of your objects: others may not see your avatar. Leave the location and "
            "enter it again.";
    } else if (cause == mpp::RefusalCause::PropertiesTooLarge &&
               request != mpp::TypeOf<mpp::SetRoomProperties>()) {
        text = "Your name or profile is too large for the room and was not changed. Choose a shorter name.";
    }
    if (text) {
        AddMessageToChat(SystemName, text, SystemMessageIdHash, false);
    }
}

void Chat::OnSwitchClick() {
    SetViews(!_isMinimized);
}

// Sets both views, the icon and the flag from one argument, so they cannot drift apart. Each
// linked object may be absent.
void Chat::SetViews(bool minimized) {
    if (_miniObject) {
        _miniObject->SetActive(minimized);
    }
    if (_fullObject) {
        _fullObject->SetActive(!minimized);
    }
    if (_minimizeButtonIcon) {
        _minimizeButtonIcon->sprite = minimized ? _downIconSprite : _upIconSprite;
    }
    _isMinimized = minimized;
}

}  // namespace game
