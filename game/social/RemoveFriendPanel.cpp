/*
 * Asks for confirmation and then removes a friend, telling them directly if they are in the room.
 * Show stores the user id that OnRemoveClick later acts on, so it has to come first.
 */
#include "game/social/RemoveFriendPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/social/FriendsManager.h"
#include "game/social/SocialUi.h"
#include "game/ui/UiLinks.h"

namespace game {

void RemoveFriendPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(
        p, {{"messageText", _messagePath}, {"removeButton", _removePath}, {"cancelButton", _cancelPath}});
}

void RemoveFriendPanel::Link() {
    if (_linked) {
        return;
    }
    _linked = true;
    _messageText = FindLinkedComponent<engine::Text>(*this, _messagePath);
    BindButton(*this, _removePath, [this] { OnRemoveClick(); });
    BindButton(*this, _cancelPath, [this] { Hide(); });
}

void RemoveFriendPanel::Show(const std::string& userId) {
    Link();
    _userId = userId;
    // Stays empty if the id is not in the friends list; the dialog opens all the same.
    std::string name;
    for (const auto& f : FriendsManager::Of(App()).GetFriendsList()) {
        if (f->Id == userId) {
            name = f->Name;
        }
    }
    SetLabel(_messageText, "Remove " + engine::EscapeMarkup(name) + " from your friends?");
    Object().SetActive(true);
}

void RemoveFriendPanel::OnRemoveClick() {
    NetworkManager* net = NetworkManager::Instance(App());
    // Null when there is no network manager, no room or no such player in it, so net is valid
    // wherever player is.
    const PlayerRef player = net && net->InRoom() ? net->GetPlayer(_userId) : nullptr;
    if (player) {
        net->RaiseEvent(
            FRIEND_REQUEST_MSG_CODE, std::vector<int>{player->actorNumber},
            EventContent(mp::protocol::ValueArray{EventContent(static_cast<int32_t>(net->LocalActorNumber())),
                                                  EventContent(false)}));
    }
    // The second argument records whether the friend was messaged just now. The event follows the
    // deletion, so listeners are called after it.
    FriendsManager::Of(App()).DeleteFriend(_userId, player != nullptr);
    FriendRemovedEvent.Invoke();
    Hide();
}

void RemoveFriendPanel::Hide() {
    Object().SetActive(false);
}

}  // namespace game
