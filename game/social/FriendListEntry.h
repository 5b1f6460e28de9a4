#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/scene/GameObject.h"
#include "game/net/NetworkManager.h"
#include "game/social/MyFriendInfo.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class MainFriendsPanel;

// One row of the friends list: number, picture, level and name of a stored friend, whether they are
// in a room (known only outside a room) with a button that joins it, and a button that removes them.
//
// Template properties (paths below the row): "numberText", "friendIcon", "levelText", "nameText",
// "connectButton", "removeFriendButton", "connectBtnObject", "offlineIndicatorObject".
class FriendListEntry : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    void Show(std::shared_ptr<MyFriendInfo> friendInfo, std::optional<FriendInfo> friendConnectionInfo,
              MainFriendsPanel& rootPanel, int number);
    void Hide();
    void OnConnectClick();
    void OnRemoveClick();

    const MyFriendInfo* Friend() const { return _friend.get(); }
    bool ShowsConnect() const;
    bool ShowsOffline() const;
    engine::Text* NameText() { return Link().name; }
    engine::Text* NumberText() { return Link().number; }

private:
    struct Widgets {
        engine::Text* number = nullptr;
        engine::Image* icon = nullptr;
        engine::Text* level = nullptr;
        engine::Text* name = nullptr;
        engine::Ref<engine::GameObject> connectBtnObject;
        engine::Ref<engine::GameObject> offlineIndicatorObject;
    };
    Widgets& Link();  // once; the row is filled before its first frame

    struct Paths {
        std::string number, icon, level, name, connectButton, removeButton, connectBtnObject,
            offlineIndicator;
    };
    Paths _paths;
    Widgets _widgets;
    bool _linked = false;
    std::shared_ptr<MyFriendInfo> _friend;
    std::optional<FriendInfo> _friendConnectionInfo;
    MainFriendsPanel* _rootPanel = nullptr;
};

}  // namespace game
