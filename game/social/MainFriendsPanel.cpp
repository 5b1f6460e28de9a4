/*
 * Lists the stored friends in reused rows once the network service has answered on who is online.
 * Show asks for that answer: if it is there the list is filled, otherwise the waiting panel
 * appears and Update keeps asking until Show can be run again with success. The flag _isListReady
 * links the two and stops the asking. Names and order come from FriendsManager, while the
 * service's answer only adds each friend's status. A removed friend triggers an event that
 * rebuilds the rows.
 */
#include "game/social/MainFriendsPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Text.h"
#include "game/social/FriendListEntry.h"
#include "game/social/FriendsManager.h"
#include "game/social/RemoveFriendPanel.h"
#include "game/social/SocialUi.h"
#include "game/ui/UiLinks.h"

namespace game {

void MainFriendsPanel::Configure(const nlohmann::json& p) {
    PanelBase::Configure(p);
    engine::ReadProperties(p, {{"rowTemplate", _rowTemplate},
                               {"friendListContentHolder", _paths.content},
                               {"waitingPanel", _paths.waiting},
                               {"listPanel", _paths.list},
                               {"removeFriendPanel", _paths.removePanel},
                               {"emptyText", _paths.empty},
                               {"statusText", _paths.status},
                               {"closeButton", _paths.close}});
}

void MainFriendsPanel::Awake() {
    PanelBase::Awake();
    _friendListContentHolder = FindLinked(*this, _paths.content);
    _waitingPanel = FindLinked(*this, _paths.waiting);
    _listPanel = FindLinked(*this, _paths.list);
    _emptyText = FindLinked(*this, _paths.empty);
    _statusText = FindLinkedComponent<engine::Text>(*this, _paths.status);
    _removeFriendPanel = FindLinkedComponent<RemoveFriendPanel>(*this, _paths.removePanel);
    BindButton(*this, _paths.close, [this] { Hide(); });
}

void MainFriendsPanel::OnEnable() {
    // Relies on Awake having looked up the panel already; without one there is nothing to follow.
    if (_removeFriendPanel) {
        _friendRemoved = _removeFriendPanel->FriendRemovedEvent.Subscribe([this] { OnFriendRemoved(); });
    }
}

void MainFriendsPanel::OnDisable() {
    _friendRemoved.Disconnect();
}

void MainFriendsPanel::Show() {
    PanelBase::Show();
    SetLabel(_statusText, "");
    NetworkManager* net = NetworkManager::Instance(App());
    _isListReady = net && net->GetFriendsList(_friendList);
    if (!_isListReady) {
        // Drops the previous answer, so FindFriendInfo cannot hand out an outdated status while
        // the panel waits.
        _friendList.clear();
        ShowWaitingPanel(true);
        return;
    }
    ShowWaitingPanel(false);
    UpdateFriendsList();
}

void MainFriendsPanel::Hide() {
    _isListReady = false;
    // Closes the removal panel too, so it is not still up when the friends panel is shown again.
    if (_removeFriendPanel) {
        _removeFriendPanel->Hide();
    }
    PanelBase::Hide();
}

// The service answers on who is online some frames after it is asked; the list appears then.
void MainFriendsPanel::Update(float) {
    std::vector<FriendInfo> answer;
    NetworkManager* net = NetworkManager::Instance(App());
    // This call only tests whether an answer has arrived; Show fetches it again into _friendList.
    // Once the list is ready the first condition fails and the service is no longer asked.
    if (!_isListReady && net && net->GetFriendsList(answer)) {
        Show();
    }
}

void MainFriendsPanel::ShowWaitingPanel(bool show) {
    SetShown(_waitingPanel.Get(), show);
    SetShown(_listPanel.Get(), !show);
}

void MainFriendsPanel::UpdateFriendsList() {
    // All rows are hidden first because the pool never shrinks: with 5 rows and 3 friends, rows 0
    // to 2 are shown again and rows 3 and 4 stay hidden.
    for (FriendListEntry* row : _entriesPool) {
        row->Hide();
    }
    NetworkManager* net = NetworkManager::Instance(App());
    const bool inRoom = net && net->InRoom();
    const auto friends = FriendsManager::Of(App()).GetFriendsList();
    for (std::size_t i = 0; i < friends.size(); ++i) {
        // A new row is appended to the pool, so it lands at index i and the rows keep the order of
        // the friends.
        FriendListEntry* row = i < _entriesPool.size() ? _entriesPool[i] : AddFriendListEntry();
        if (!row) {
            // A row that cannot be created ends the loop, since the same template would fail and
            // log an error for each remaining friend.
            break;
        }
        // Inside a room the status is left empty, as it is for a friend the last answer does not
        // mention. The row number passed on counts from 1.
        const auto status = inRoom ? std::nullopt : FindFriendInfo(friends[i]->Id);
        row->Show(friends[i], status, *this, static_cast<int>(i) + 1);
    }
    SetShown(_emptyText.Get(), friends.empty());
}

FriendListEntry* MainFriendsPanel::AddFriendListEntry() {
    // Without a content holder the rows go directly under the panel.
    engine::Transform* parent =
        _friendListContentHolder ? &_friendListContentHolder->GetTransform() : &GetTransform();
    engine::GameObject* row = App().Instantiate(_rowTemplate, {}, {}, parent);
    auto* entry = row ? row->GetComponent<FriendListEntry>() : nullptr;
    if (!entry) {
        App().GetLog().Error("The friends list has no row template " + _rowTemplate + ".");
        return nullptr;
    }
    // Only rows with a FriendListEntry get this far, so the pool holds no null pointers and
    // UpdateFriendsList can hide its rows unchecked.
    _entriesPool.push_back(entry);
    return entry;
}

std::optional<FriendInfo> MainFriendsPanel::FindFriendInfo(const std::string& userId) const {
    for (const FriendInfo& info : _friendList) {
        if (info.userId == userId) {
            return info;
        }
    }
    return std::nullopt;
}

void MainFriendsPanel::ShowRemoveFriendPanel(const std::string& userId) {
    if (_removeFriendPanel) {
        _removeFriendPanel->Show(userId);
    }
}

// A refused join leaves the panel open and says so; a join under way closes it for the room's scene.
void MainFriendsPanel::ConnectToFriend(const std::string& roomName) {
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net) {
        return;
    }
    net->JoinRoomName(roomName);
    // The outcome is read from the connection state right after the request, so this check has to
    // follow JoinRoomName.
    if (net->IsConnectionInProgress()) {
        Hide();
    } else {
        SetLabel(_statusText, "Can't join your friend right now. Try again in a moment.");
    }
}

void MainFriendsPanel::OnFriendRemoved() {
    UpdateFriendsList();
}

}  // namespace game
