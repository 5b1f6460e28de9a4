#pragma once

#include <string>
#include <tuple>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

// The overlay's notice of a link in trouble: reconnecting (with the attempt and a way to the main
// menu), a relay that cannot be reached (with Retry and the countdown to the next try), a refused
// application key or login, a room lost after a drop, and a new room refused by a full server. Hidden
// while the link is fine.
//
// Template properties (paths below the object): "window", "messageText", "detailText", "retryButton",
// "menuButton", "okButton".
class ConnectionNotice : public engine::Component {
public:
    void Configure(const nlohmann::json& properties) override;

    bool IsShown() const;
    const std::string& Message() const;

protected:
    void Awake() override;
    void Update(float dt) override;

private:
    struct Paths {
        std::string window = "Window", messageText = "Window/Message", detailText = "Window/Detail",
                    retryButton = "Window/RetryButton", menuButton = "Window/MenuButton",
                    okButton = "Window/OkButton";
    };
    void Show(const std::string& message, const std::string& detail, bool retry, bool menu, bool ok);
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool show);

    Paths _paths;
    engine::Ref<engine::GameObject> _window;
    engine::Ref<engine::Text> _message;
    engine::Ref<engine::Text> _detail;
    engine::Ref<engine::GameObject> _retryButton;
    engine::Ref<engine::GameObject> _menuButton;
    engine::Ref<engine::GameObject> _okButton;
    std::tuple<int, int, int, bool, bool, int, int> _shownState{-1,    0, 0, false,
                                                                false, 0, -1};  // what the texts show
};

}  // namespace game
