/*
 * Runs the card of another player in the room and the asking side of a friend request. Show picks
 * the player and one of three states: friend, requested, or free to add. Adding sends a request
 * and notes the actor in _requestList; OnResponseReceived later takes the actor off it, stores the
 * friend if accepted, and redraws the card if it still shows that player. The list is independent
 * of the card, so pending requests outlive Hide and a change of player.
 */
#include "game/social/GamePlayerPanel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "game/net/EventCodes.h"
#include "game/social/BlockController.h"
#include "game/social/FriendsManager.h"
#include "game/social/SocialUi.h"
#include "game/ui/GameManager.h"
#include "game/ui/UiLinks.h"

namespace game {

void GamePlayerPanel::Configure(const nlohmann::json& p) {
    // Pairs each key with the member of Paths it fills; a key missing from p leaves that path
    // unchanged.
    for (auto [key, field] : {std::pair{"nameText", &Paths::nameText},
                              {"icon", &Paths::icon},
                              {"levelText", &Paths::levelText},
                              {"addButton", &Paths::addButton},
                              {"requestedIndicator", &Paths::requestedIndicator},
                              {"friendIndicator", &Paths::friendIndicator},
                              {"sendMoneyButton", &Paths::sendMoneyButton},
                              {"blockButton", &Paths::blockButton},
                              {"blockCaption", &Paths::blockCaption},
                              {"closeButton", &Paths::closeButton}}) {
        _paths.*field = p.value(key, _paths.*field);
    }
}

GamePlayerPanel::Widgets& GamePlayerPanel::Link() {
    if (_linked) {
        return _widgets;
    }
    // Set first, so the lookups and the button binding run once although Show, the click handlers
    // and the accessors all come through Link.
    _linked = true;
    _widgets.nameText = FindLinkedComponent<engine::Text>(*this, _paths.nameText);
    _widgets.icon = FindLinkedComponent<engine::Image>(*this, _paths.icon);
    _widgets.levelText = FindLinkedComponent<engine::Text>(*this, _paths.levelText);
    _widgets.addButton = FindLinked(*this, _paths.addButton);
    _widgets.requestedIndicator = FindLinked(*this, _paths.requestedIndicator);
    _widgets.friendIndicator = FindLinked(*this, _paths.friendIndicator);
    _widgets.blockCaption = FindLinkedComponent<engine::Text>(*this, _paths.blockCaption);
    BindButton(*this, _paths.addButton, [this] { OnAddButtonClicked(); });
    BindButton(*this, _paths.sendMoneyButton, [this] { OnSendMoneyButtonClicked(); });
    BindButton(*this, _paths.blockButton, [this] { OnBlockButtonClicked(); });
    BindButton(*this, _paths.closeButton, [this] { Hide(); });
    return _widgets;
}

int GamePlayerPanel::LocalPlayerNumber() {
    NetworkManager* net = NetworkManager::Instance(App());
    return net ? net->LocalActorNumber() : 0;
}

void GamePlayerPanel::Show(int otherActorNumber) {
    NetworkManager* net = NetworkManager::Instance(App());
    PlayerRef player = net ? net->GetPlayer(otherActorNumber) : nullptr;
    if (!player) {
        return;
    }
    Widgets& w = Link();
    // All three are hidden first because the card may still carry the state of the player shown
    // before; the choice below then turns on one.
    SetShown(w.addButton.Get(), false);
    SetShown(w.requestedIndicator.Get(), false);
    SetShown(w.friendIndicator.Get(), false);
    // Must be set before ShowDetails, which reads the player from here and does nothing without
    // one.
    _activePlayer = std::move(player);
    ShowDetails();
    // Friendship is tested first, so a stored friend shows as a friend even while a request to
    // them is pending.
    if (FriendsManager::Of(App()).IsFriend(_activePlayer->userId)) {
        SetShown(w.friendIndicator.Get(), true);
    } else if (IsRequested(otherActorNumber)) {
        SetShown(w.requestedIndicator.Get(), true);
    } else {
        SetShown(w.addButton.Get(), true);
    }
    BlockController* blocks = BlockController::Instance(App());
    // With no BlockController the caption is the one for a player who is not blocked.
    SetLabel(w.blockCaption, BlockCaption(App(), blocks && blocks->IsBlocked(otherActorNumber)));
    Object().SetActive(true);
}

void GamePlayerPanel::ShowDetails() {
    NetworkManager* net = NetworkManager::Instance(App());
    if (!_activePlayer || !net) {
        return;
    }
    Widgets& w = Link();
    // These copies are what Update compares with the record, so they must change together with the
    // labels. If level 4 is shown and the record moves to 5, Update calls this once, 5 is stored,
    // and the next frame finds no difference.
    _shownName = _activePlayer->nickName;
    _shownLevel = net->GetPlayerLevel(*_activePlayer);
    SetLabel(w.nameText, engine::EscapeMarkup(_shownName));
    SetLabel(w.levelText, std::to_string(_shownLevel));
    SetPortrait(w.icon, App(), net->GetPlayerCharId(*_activePlayer));
}

// The record is the room's own: a level-up or a new name of the shown player appears on the open card.
void GamePlayerPanel::Update(float) {
    NetworkManager* net = NetworkManager::Instance(App());
    if (_activePlayer && net &&
        (net->GetPlayerLevel(*_activePlayer) != _shownLevel || _activePlayer->nickName != _shownName)) {
        ShowDetails();
    }
}

void GamePlayerPanel::Hide() {
    // Letting go of the player makes ActiveActorNumber return -1 and leaves Update and the button
    // handlers with nothing to do.
    _activePlayer = nullptr;
    Object().SetActive(false);
}

void GamePlayerPanel::OnAddButtonClicked() {
    // The state is checked again at the click, since it may have changed after the card was drawn.
    // A player who is already a friend, or whose request is still pending, gets no second request.
    if (!_activePlayer || FriendsManager::Of(App()).IsFriend(_activePlayer->userId) ||
        IsRequested(_activePlayer->actorNumber)) {
        return;
    }
    SendFriendRequest();
    SetShown(Link().addButton.Get(), false);
    SetShown(Link().requestedIndicator.Get(), true);
}

void GamePlayerPanel::SendFriendRequest() {
    // Needs a player on the card; OnAddButtonClicked makes sure of that before it calls.
    const int actor = _activePlayer->actorNumber;
    // Noted before sending, because OnResponseReceived ignores an answer from an actor who is not
    // on the list.
    AddRequest(actor);
    App().GetLog().Info(engine::Format("REQUEST SENT. TO {0}", actor));
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        // Goes to that one actor. The content is an array of the local actor number and true; the
        // receiving side drops a request that names another actor than its sender, so the number
        // has to be the local one.
        net->RaiseEvent(FRIEND_REQUEST_MSG_CODE, std::vector<int>{actor},
                        EventContent(mp::protocol::ValueArray{
                            EventContent(static_cast<int32_t>(LocalPlayerNumber())), EventContent(true)}));
    }
}

void GamePlayerPanel::AddRequest(int actorNumber) {
    // Keeps an actor on the list at most once, so a repeated call neither adds nor logs anything.
    if (!IsRequested(actorNumber)) {
        _requestList.push_back(actorNumber);
        App().GetLog().Info(engine::Format("REQUEST ADDED TO LIST. PLAYER {0}", actorNumber));
    }
}

void GamePlayerPanel::RemoveRequest(int actorNumber) {
    if (IsRequested(actorNumber)) {
        std::erase(_requestList, actorNumber);
        App().GetLog().Info(engine::Format("REQUEST REMOVED FROM LIST. PLAYER {0}", actorNumber));
    }
}

bool GamePlayerPanel::IsRequested(int actorNumber) const {
    return std::find(_requestList.begin(), _requestList.end(), actorNumber) != _requestList.end();
}

void GamePlayerPanel::OnResponseReceived(int actorNumber, bool isApply) {
    App().GetLog().Info(engine::Format("RESPONSE RECEIVED FROM PLAYER {0}", actorNumber));
    // An answer counts only while a request to that actor is pending. With a request to actor 3
    // open, the first answer from 3 is handled and takes 3 off the list; a second one, or one from
    // actor 4, stops here and cannot add a friend.
    if (!IsRequested(actorNumber)) {
        return;
    }
    isApply ? OnRequestAccepted(actorNumber) : OnRequestDenied(actorNumber);
}

void GamePlayerPanel::OnRequestAccepted(int otherActorNumber) {
    App().GetLog().Info(engine::Format("RESPONSE. REQUEST ACCEPTED BY PLAYER {0}", otherActorNumber));
    RemoveRequest(otherActorNumber);
    NetworkManager* net = NetworkManager::Instance(App());
    // The id, name, level and character come from the player's record in the room. If they have
    // left by now, the request is still closed but no friend is stored.
    if (const PlayerRef player = net ? net->GetPlayer(otherActorNumber) : nullptr) {
        FriendsManager::Of(App()).AddFriend(player->userId, player->nickName, net->GetPlayerLevel(*player),
                                            net->GetPlayerCharId(*player));
        // Comes after AddFriend, so that Show already finds the player among the friends and turns
        // on the friend indicator.
        CheckUiUpdate(otherActorNumber);
    }
}

void GamePlayerPanel::OnRequestDenied(int otherActorNumber) {
    App().GetLog().Info(engine::Format("RESPONSE. REQUEST DENIED BY PLAYER {0}", otherActorNumber));
    // Has to come before the redraw: Show looks at the list, and with the actor still on it the
    // card would keep the requested indicator instead of offering the add button again.
    RemoveRequest(otherActorNumber);
    CheckUiUpdate(otherActorNumber);
}

void GamePlayerPanel::CheckUiUpdate(int otherActorNumber) {
    // Show also activates the card, so without this test an answer would open a hidden card or
    // switch it to another player.
    if (IsShown() && ActiveActorNumber() == otherActorNumber) {
        Show(otherActorNumber);
    }
}

void GamePlayerPanel::OnPlayerLeftRoom(int actorNumber) {
    // The request is dropped whichever player the card shows, while the card closes only if it
    // shows the one who left.
    RemoveRequest(actorNumber);
    if (ActiveActorNumber() == actorNumber) {
        Hide();
    }
}

void GamePlayerPanel::OnSendMoneyButtonClicked() {
    if (!_activePlayer) {
        return;
    }
    // The player is handed over before Hide, which clears _activePlayer; the other way round the
    // money panel would be given null.
    if (GameManager* menu = GameManager::Instance(App())) {
        menu->ShowSendMoneyPanel(_activePlayer);
    }
    Hide();
}

void GamePlayerPanel::OnBlockButtonClicked() {
    BlockController* blocks = BlockController::Instance(App());
    if (!_activePlayer || !blocks) {
        return;
    }
    const int actor = _activePlayer->actorNumber;
    blocks->IsBlocked(actor) ? blocks->UnblockPlayer(actor) : blocks->BlockPlayer(actor);
    // The caption is read back from the controller after the switch, so it shows the state the
    // controller holds and not an assumed one.
    SetLabel(Link().blockCaption, BlockCaption(App(), blocks->IsBlocked(actor)));
}

}  // namespace game
