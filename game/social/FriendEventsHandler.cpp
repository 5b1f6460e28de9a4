/*
 * Routes friend and money messages from the room to the panels and the stored friends list. A
 * friend message carries an actor number and a flag, and its meaning depends on state: it may
 * answer our own request, make a new one or end a friendship. New requests wait in a queue whose
 * front is the one on the panel; answering it, or its sender leaving the room, removes it and
 * brings up the next. On joining, stored friends are refreshed from the players present.
 */
#include "game/social/FriendEventsHandler.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "game/net/EventCodes.h"
#include "game/social/BlockController.h"
#include "game/social/FriendRequestPanel.h"
#include "game/social/FriendsManager.h"
#include "game/social/GamePlayerPanel.h"
#include "game/ui/GameManager.h"
#include "game/ui/UiLinks.h"

namespace game {

void FriendEventsHandler::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"gamePlayerPanel", _cardPath}, {"requestPanel", _requestPanelPath}});
}

void FriendEventsHandler::Awake() {
    _gamePlayerPanel = FindLinkedComponent<GamePlayerPanel>(*this, _cardPath);
    _requestPanel = FindLinkedComponent<FriendRequestPanel>(*this, _requestPanelPath);
}

// The location's scene loads after its room is joined, so the join step runs here for that join too.
void FriendEventsHandler::OnEnable() {
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net) {
        return;
    }
    _connections.push_back(net->EventReceived.Subscribe([this](const RoomEvent& e) { ReceiveEvent(e); }));
    _connections.push_back(
        net->PlayerLeftRoomEvent.Subscribe([this](const RoomPlayer& p) { OnPlayerLeftRoom(p.actorNumber); }));
    if (_requestPanel) {
        _connections.push_back(_requestPanel->RequestDoneEvent.Subscribe(
            [this](int actor, bool isApply) { OnIncomingRequestDone(actor, isApply); }));
    }
    if (net->InRoom()) {
        OnJoinedRoom();
    }
}

void FriendEventsHandler::OnDisable() {
    _connections.clear();
}

void FriendEventsHandler::ReceiveEvent(const RoomEvent& e) {
    if (e.code == MONEY_SEND_MSG_CODE) {
        ReceiveMoneyMessage(e);
    } else if (e.code == FRIEND_REQUEST_MSG_CODE) {
        ReceiveFriendRequestMessage(e);
    }
}

void FriendEventsHandler::ReceiveFriendRequestMessage(const RoomEvent& e) {
    if (!e.content.GetArray()) {
        return;
    }
    PayloadReader reader(e.content);
    const auto actorNumber = reader.Int(0);
    const auto flag = reader.Bool(1);
    if (reader.Failed()) {
        App().GetLog().Error(
            engine::Format("Can't parse friend request message. Error: {0}", reader.Error()));
        return;
    }
    // The payload repeats the sender's number and the rest of this method acts on it, so it must
    // agree with the actor the event came from; otherwise one member could ask or answer in
    // another's name.
    if (!NamesItsSender(e, *actorNumber)) {
        App().GetLog().Error(
            engine::Format("Dropped a friend request message naming actor {0} from actor {1}.", *actorNumber,
                           e.senderActor));
        return;
    }
    // Only a true flag, a request or an acceptance, is dropped for a hidden player. A false one
    // still passes, so a refusal or an ended friendship is taken in from them too.
    if (*flag && BlockController::Hides(App(), *actorNumber)) {
        return;
    }
    // Our own pending request is tested first, as the same true flag means yes to it here and a
    // new request in the next branch. A false flag with nothing pending means the sender ended the
    // friendship.
    if (_gamePlayerPanel && _gamePlayerPanel->IsRequested(*actorNumber)) {
        _gamePlayerPanel->OnResponseReceived(*actorNumber, *flag);
    } else if (*flag) {
        AddIncomingRequest(*actorNumber);
    } else if (NetworkManager* net = NetworkManager::Instance(App())) {
        // Friends are deleted by user id while the message has only an actor number, so the sender
        // must still be found in the room.
        if (const PlayerRef player = net->GetPlayer(*actorNumber)) {
            FriendsManager::Of(App()).DeleteFriend(player->userId, true);
        }
    }
}

void FriendEventsHandler::AddIncomingRequest(int actorNumber) {
    // An actor is queued at most once, so DeleteIncomingRequest has a single entry to erase.
    if (std::find(_incomingRequests.begin(), _incomingRequests.end(), actorNumber) !=
        _incomingRequests.end()) {
        return;
    }
    App().GetLog().Info("Add incoming request " + std::to_string(actorNumber));
    _incomingRequests.push_back(actorNumber);
    CheckRequestQueue();
}

void FriendEventsHandler::CheckRequestQueue() {
    // Runs after each addition and removal. New requests go to the back: with actor 4 on the panel
    // and 7 arriving, the panel is shown for 4 again and 7 waits.
    if (_incomingRequests.empty() || !_requestPanel) {
        return;
    }
    App().GetLog().Info(engine::Format("Request panel shown for {0}.", _incomingRequests.front()));
    _requestPanel->Show(_incomingRequests.front());
}

void FriendEventsHandler::SendAnswer(int actorNumber, bool flag) {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        // Sent to this one actor. The first value is our own number, not the receiver's, because
        // the other side checks that the message names its sender.
        net->RaiseEvent(
            FRIEND_REQUEST_MSG_CODE, std::vector<int>{actorNumber},
            EventContent(mp::protocol::ValueArray{EventContent(static_cast<int32_t>(net->LocalActorNumber())),
                                                  EventContent(flag)}));
    }
}

void FriendEventsHandler::OnIncomingRequestDone(int actorNumber, bool isApply) {
    App().GetLog().Info(
        engine::Format("REQUEST ACCEPTED: {0}. PLAYER {1}", isApply ? "True" : "False", actorNumber));
    SendAnswer(actorNumber, isApply);
    NetworkManager* net = NetworkManager::Instance(App());
    if (isApply && net) {
        // A requester no longer in the room is not stored, as the id, name, level and character
        // come from the room's player.
        if (const PlayerRef player = net->GetPlayer(actorNumber)) {
            FriendsManager::Of(App()).AddFriend(player->userId, player->nickName,
                                                net->GetPlayerLevel(*player), net->GetPlayerCharId(*player));
        }
    }
    // Comes last, because it takes this request off the queue and opens the panel for the next
    // one.
    DeleteIncomingRequest(actorNumber);
}

void FriendEventsHandler::DeleteIncomingRequest(int actorNumber) {
    const auto it = std::find(_incomingRequests.begin(), _incomingRequests.end(), actorNumber);
    // Also reached for players who leave without having asked; for them nothing changes.
    if (it == _incomingRequests.end()) {
        return;
    }
    _incomingRequests.erase(it);
    App().GetLog().Info(engine::Format("Incoming request removed. Actor number: {0}", actorNumber));
    // Hidden only if the panel shows this very actor, so one waiting further back can leave
    // without closing the current request. This must come before CheckRequestQueue, or the panel
    // just opened for the next actor would be closed.
    if (_requestPanel && _requestPanel->ActiveRequesterNumber() == actorNumber) {
        App().GetLog().Info("Request panel hide.");
        _requestPanel->Hide();
    }
    CheckRequestQueue();
}

void FriendEventsHandler::OnPlayerLeftRoom(int actorNumber) {
    DeleteIncomingRequest(actorNumber);
    if (_gamePlayerPanel) {
        _gamePlayerPanel->OnPlayerLeftRoom(actorNumber);
    }
}

void FriendEventsHandler::OnJoinedRoom() {
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net) {
        return;
    }
    FriendsManager& friends = FriendsManager::Of(App());
    const auto stored = friends.GetFriendsList();
    const auto removed = friends.GetFriendsToRemoveList();
    const auto players = net->RoomPlayers();
    for (const auto& f : stored) {
        // Matched by user id, since actor numbers belong to one room while the friends list
        // outlives it.
        const auto met = std::find_if(players.begin(), players.end(),
                                      [&](const PlayerRef& p) { return p->userId == f->Id; });
        if (met != players.end()) {
            friends.UpdateFriend((*met)->userId, (*met)->nickName, net->GetPlayerLevel(**met),
                                 net->GetPlayerCharId(**met));
        }
    }
    // Members on the remove list are sent a false flag, which the same handler on their side, with
    // no request pending, takes as the end of the friendship. This is repeated on each join while
    // the entry stays listed.
    for (const auto& f : removed) {
        for (const PlayerRef& p : players) {
            if (p->userId == f->Id && p->actorNumber != net->LocalActorNumber()) {
                SendAnswer(p->actorNumber, false);
            }
        }
    }
}

void FriendEventsHandler::ReceiveMoneyMessage(const RoomEvent& e) {
    if (!e.content.GetArray()) {
        return;
    }
    PayloadReader reader(e.content);
    const auto amount = reader.Int(0);
    if (reader.Failed()) {
        App().GetLog().Error(engine::Format("Can't parse money receive message. Error: {0}", reader.Error()));
        return;
    }
    // Zero and negative amounts stop here, so the panel gets only a positive sum.
    if (*amount <= 0) {
        App().GetLog().Error(
            engine::Format("Dropped a money message of {0} from actor {1}.", *amount, e.senderActor));
        return;
    }
    if (BlockController::Hides(App(), e.senderActor)) {
        return;
    }
    NetworkManager* net = NetworkManager::Instance(App());
    GameManager* menu = GameManager::Instance(App());
    if (net && menu) {
        menu->ShowReceiveMoneyPanel(net->GetPlayer(e.senderActor), *amount);
    }
}

}  // namespace game
