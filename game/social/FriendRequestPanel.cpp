/*
 * Shows a single friend request and reports the answer through RequestDoneEvent. Show looks the
 * requester up in the room and remembers the actor number, which Accept and Reject then send with
 * true or false. Neither of them closes the panel or changes the number; that is left to Hide,
 * which whoever handles the event can call.
 */
#include "game/social/FriendRequestPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "game/net/NetworkManager.h"
#include "game/social/SocialUi.h"
#include "game/ui/UiLinks.h"

namespace game {

void FriendRequestPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"playerIcon", _iconPath},
                               {"levelText", _levelPath},
                               {"playerNameText", _namePath},
                               {"acceptButton", _acceptPath},
                               {"rejectButton", _rejectPath}});
}

void FriendRequestPanel::Link() {
    if (_linked) {
        return;
    }
    // Set first, so the lookups and the button binding run once, however often Show and NameText
    // come through here.
    _linked = true;
    _playerIcon = FindLinkedComponent<engine::Image>(*this, _iconPath);
    _levelTextField = FindLinkedComponent<engine::Text>(*this, _levelPath);
    _playerNameTextField = FindLinkedComponent<engine::Text>(*this, _namePath);
    BindButton(*this, _acceptPath, [this] { Accept(); });
    BindButton(*this, _rejectPath, [this] { Reject(); });
}

void FriendRequestPanel::Show(int actorNumber) {
    NetworkManager* net = NetworkManager::Instance(App());
    const PlayerRef player = net ? net->GetPlayer(actorNumber) : nullptr;
    // An unknown actor changes nothing: an earlier request stays visible and its number stays
    // active.
    if (!player) {
        return;
    }
    Link();
    _activeRequestActorNumber = actorNumber;
    SetPortrait(_playerIcon, App(), net->GetPlayerCharId(*player));
    SetLabel(_levelTextField, std::to_string(net->GetPlayerLevel(*player)));
    SetLabel(_playerNameTextField, engine::EscapeMarkup(player->nickName));
    Object().SetActive(true);
}

void FriendRequestPanel::Accept() {
    RequestDoneEvent.Invoke(_activeRequestActorNumber, true);
}

void FriendRequestPanel::Reject() {
    RequestDoneEvent.Invoke(_activeRequestActorNumber, false);
}

void FriendRequestPanel::Hide() {
    // -1 marks that no request is on the panel, which is what ActiveRequesterNumber then returns.
    _activeRequestActorNumber = -1;
    Object().SetActive(false);
}

}  // namespace game
