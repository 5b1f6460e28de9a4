#pragma once

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/time/Routine.h"
#include "game/services/IShowAd.h"

namespace game {

class LootBoxCharacterViewManager;
class LootboxView;

// The main menu's stored lootboxes: one box model per stored box beside a character drawn at random,
// and the button that opens one through a rewarded video, which leads to the roulette.
class LootboxManager : public engine::Component, public IShowAd {
public:
    static LootboxManager* Instance(engine::Application& app);

    void CheckLootboxes();  // the views and the open button follow PlayerData.Lootboxes
    void GetLootbox();      // the box to open falls in, half a second later
    void HideLootBox();     // and closes and goes, a fifth of a second later
    void OpenLootbox() { ShowAd(); }
    void ShowAd() override;
    void OnAdShown() override;  // opens the box; the roulette follows half a second later

    // Paths: "openLootboxBtn", "openLootboxBtnSpace", "showPanelButton" (the main menu's way to the
    // "Lootbox" panel) below the menu or anywhere by name;
    // "lootboxes" (list), "lootbox", "mainLootbox", "charViewManager" (scene objects by name).
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    LootboxView* ViewNamed(const std::string& name);
    engine::Routine FallLater();
    engine::Routine HideLater();
    engine::Routine RouletteLater();

    std::string _showPanelButtonPath, _openButtonPath, _openButtonSpacePath, _lootboxPath, _mainLootboxPath,
        _charViewManagerPath;
    std::vector<std::string> _lootboxPaths;
    engine::Ref<engine::GameObject> openLootboxBtn;
    engine::Ref<engine::GameObject> openLootboxBtnSpace;
    std::vector<engine::Ref<LootboxView>> lootboxes;
    engine::Ref<LootboxView> lootbox;
    engine::Ref<LootboxView> mainLootbox;
    engine::Ref<LootBoxCharacterViewManager> _charViewManager;
};

}  // namespace game
