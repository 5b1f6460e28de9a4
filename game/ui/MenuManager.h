#pragma once

#include "game/ui/NetworkMenu.h"

namespace game {

// What the main menu remembers for the whole run, kept by the application.
struct MenuRunFlags {
    bool IsFirstLoad = true;  // cleared the first time the main menu starts
    bool IsShopFlag = false;  // the shop opens on top when the main menu is entered next
};

// The main menu of scene 0: grants the free characters, waits for the connection behind the
// loading panel, asks once for the privacy policy and, on the very first start, for a nickname.
class MenuManager : public NetworkMenu {
public:
    static constexpr int FreeCharacters[] = {35, 36, 37};

    static MenuManager* Instance(engine::Application& app);
    static MenuRunFlags& RunFlags(engine::Application& app);

    void ShowMainPanel() { ShowPanel("Main"); }
    void ShowLoadingPanel() { ShowPanel("Loading"); }
    void ShowProfilePanel() { ShowPanelOnTop("Profile"); }
    void ShowCharacterPanel() { ShowPanelOnTop("Character"); }
    void ShowShopPanel() { ShowPanelOnTop("Shop"); }
    void ShowLootboxPanel() { ShowPanelOnTop("Lootbox"); }
    void ShowFriendsList();
    void ShowSceneUI();

    void OnPanelHide(PanelBase& panel) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void GrantFreeCharacters();
    void ShowConnectionWarning();
};

}  // namespace game
