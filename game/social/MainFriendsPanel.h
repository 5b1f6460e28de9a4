#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "game/net/NetworkManager.h"
#include "game/ui/PanelBase.h"

namespace engine {
class Text;
}

namespace game {

class FriendListEntry;
class RemoveFriendPanel;

// The overlay's "Friends" panel: the stored friends with picture, level and name, and outside a room
// whether each is in a room, with a button that joins them there. It waits for the service's answer
// on who is online before it lists them.
//
// Template properties: "rowTemplate" (template name), paths below the panel "friendListContentHolder",
// "waitingPanel", "listPanel", "removeFriendPanel", "emptyText", "statusText", "closeButton".
class MainFriendsPanel : public PanelBase {
public:
    void Configure(const nlohmann::json& properties) override;

    void Show() override;
    void Hide() override;
    void UpdateFriendsList();
    FriendListEntry* AddFriendListEntry();
    std::optional<FriendInfo> FindFriendInfo(const std::string& userId) const;
    void ShowWaitingPanel(bool show);
    void ShowRemoveFriendPanel(const std::string& userId);
    void ConnectToFriend(const std::string& roomName);
    void OnFriendRemoved();

    bool IsListReady() const { return _isListReady; }
    const std::vector<FriendListEntry*>& Entries() const { return _entriesPool; }
    RemoveFriendPanel* RemovePanel() const { return _removeFriendPanel; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;

private:
    struct Paths {
        std::string content, waiting, list, removePanel, empty, status, close;
    };
    Paths _paths;
    std::string _rowTemplate = "Friend entry";
    engine::Ref<engine::GameObject> _friendListContentHolder;
    engine::Ref<engine::GameObject> _waitingPanel;
    engine::Ref<engine::GameObject> _listPanel;
    engine::Ref<engine::GameObject> _emptyText;
    engine::Text* _statusText = nullptr;
    RemoveFriendPanel* _removeFriendPanel = nullptr;
    std::vector<FriendListEntry*> _entriesPool;  // created so far, in order; never shrinks
    std::vector<FriendInfo> _friendList;         // the service's last answer on who is online
    bool _isListReady = false;
    engine::Connection _friendRemoved;
};

}  // namespace game
