#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

// A location's avatar panel and its context menu, opened and closed by buttons the authors bind.
// Game time stops while the avatar panel is open.
class GameUIManager : public engine::Component {
public:
    static GameUIManager* Instance(engine::Application& app);

    // Paths: "avaterPanel", "contextMenuPanel" (its animator takes the triggers "Open" and
    // "Close"), "contextMenuBtn".
    void Configure(const nlohmann::json& properties) override;

    void OpenAvatarPanel();
    void CloseAvatarPanel();
    void OpenContextMenuPanel();
    void CloseontextMenuPanel();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void FireContextMenuTrigger(const char* trigger);

    std::string _avaterPanelPath = "AvatarPanel";
    std::string _contextMenuPanelPath = "ContextMenu";
    std::string _contextMenuBtnPath = "ContextMenuButton";
    engine::Ref<engine::GameObject> _avaterPanel;
    engine::Ref<engine::GameObject> _contextMenuPanel;
    engine::Ref<engine::GameObject> _contextMenuBtn;
};

}  // namespace game
