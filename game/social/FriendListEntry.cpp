/*
 * Fills one row from a stored friend and an optional connection record, and passes the row's
 * clicks on to the friends panel. Configure stores the widget paths, and Link resolves them on
 * first use. Show keeps the friend, the connection record and the panel, and the click handlers
 * read these later. Hide clears all three, so a click after it does nothing.
 */
#include "game/social/FriendListEntry.h"

#include <nlohmann/json.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "game/social/MainFriendsPanel.h"
#include "game/social/SocialUi.h"
#include "game/ui/UiLinks.h"

namespace game {

void FriendListEntry::Configure(const nlohmann::json& p) {
    // Each key is paired with a pointer to a member of Paths, so one loop fills them all. A key
    // missing from p leaves its path as it was.
    for (auto [key, field] : {std::pair{"numberText", &Paths::number},
                              {"friendIcon", &Paths::icon},
                              {"levelText", &Paths::level},
                              {"nameText", &Paths::name},
                              {"connectButton", &Paths::connectButton},
                              {"removeFriendButton", &Paths::removeButton},
                              {"connectBtnObject", &Paths::connectBtnObject},
                              {"offlineIndicatorObject", &Paths::offlineIndicator}}) {
        _paths.*field = p.value(key, _paths.*field);
    }
}

FriendListEntry::Widgets& FriendListEntry::Link() {
    if (!_linked) {
        // Set before the lookups, so a widget that is not found is not searched for again on the
        // next call.
        _linked = true;
        _widgets.number = FindLinkedComponent<engine::Text>(*this, _paths.number);
        _widgets.icon = FindLinkedComponent<engine::Image>(*this, _paths.icon);
        _widgets.level = FindLinkedComponent<engine::Text>(*this, _paths.level);
        _widgets.name = FindLinkedComponent<engine::Text>(*this, _paths.name);
        _widgets.connectBtnObject = FindLinked(*this, _paths.connectBtnObject);
        _widgets.offlineIndicatorObject = FindLinked(*this, _paths.offlineIndicator);
    }
    return _widgets;
}

void FriendListEntry::Show(std::shared_ptr<MyFriendInfo> friendInfo,
                           std::optional<FriendInfo> friendConnectionInfo, MainFriendsPanel& rootPanel,
                           int number) {
    Widgets& w = Link();
    _friend = std::move(friendInfo);
    _friendConnectionInfo = std::move(friendConnectionInfo);
    _rootPanel = &rootPanel;
    for (auto [path, action] : {std::pair{&_paths.connectButton, &FriendListEntry::OnConnectClick},
                                {&_paths.removeButton, &FriendListEntry::OnRemoveClick}}) {
        if (auto* button = FindLinkedComponent<engine::Button>(*this, *path)) {
            // Show runs again when a row is reused. Without this, every earlier Show would leave
            // its listener behind and one click would run the handler several times.
            button->onClick.RemoveAllListeners();
            // The member pointer is copied into the closure because the loop variable is gone by
            // the time of a click.
            button->onClick.AddListener(this, [this, onClick = action] { (this->*onClick)(); });
        }
    }
    SetShown(w.connectBtnObject.Get(), false);
    SetShown(w.offlineIndicatorObject.Get(), false);
    // Without a connection record nothing is known, so both objects stay hidden. With one, just
    // one of them is shown: online in room "A" gives the connect object, while online with an
    // empty room name, or not online, gives the offline indicator.
    if (_friendConnectionInfo) {
        const bool inRoom = _friendConnectionInfo->isOnline && !_friendConnectionInfo->roomName.empty();
        SetShown(inRoom ? w.connectBtnObject.Get() : w.offlineIndicatorObject.Get(), true);
    }
    SetLabel(w.number, std::to_string(number));
    SetPortrait(w.icon, App(), _friend->CharId);
    SetLabel(w.level, std::to_string(_friend->Level));
    SetLabel(w.name, engine::EscapeMarkup(_friend->Name));
    Object().SetActive(true);
}

void FriendListEntry::Hide() {
    _friend = nullptr;
    _friendConnectionInfo.reset();
    _rootPanel = nullptr;
    Object().SetActive(false);
}

void FriendListEntry::OnConnectClick() {
    if (_rootPanel && _friendConnectionInfo) {
        _rootPanel->ConnectToFriend(_friendConnectionInfo->roomName);
    }
}

void FriendListEntry::OnRemoveClick() {
    if (_rootPanel && _friend) {
        _rootPanel->ShowRemoveFriendPanel(_friend->Id);
    }
}

bool FriendListEntry::ShowsConnect() const {
    // Reads _widgets without linking, so before the first Link the reference is empty and the
    // answer is false.
    return _widgets.connectBtnObject && _widgets.connectBtnObject->ActiveSelf();
}

bool FriendListEntry::ShowsOffline() const {
    return _widgets.offlineIndicatorObject && _widgets.offlineIndicatorObject->ActiveSelf();
}

}  // namespace game
