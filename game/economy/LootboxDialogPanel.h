#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "game/services/IShowAd.h"

namespace game {

class LootboxSpawner;

// The location's lootbox dialog: take the box (stored for later) or open it now through a rewarded
// video, which leads to the roulette. Either way the box goes and the next delay starts.
class LootboxDialogPanel : public engine::Component, public IShowAd {
public:
    void Show() { Object().SetActive(true); }
    void Hide() { Object().SetActive(false); }
    void TakeLootbox();
    void OpenLootbox() { ShowAd(); }
    void ShowAd() override;  // without an ads manager the box opens at once
    // The opened box is first stored, so the roulette's launch takes it back and the count of stored
    // boxes never falls below zero.
    void OnAdShown() override;

    // "takeButton", "openButton", "closeButton": paths below the dialog.
    void Configure(const nlohmann::json& properties) override;

protected:
    void Awake() override;

private:
    void RemoveBox();

    std::string _takeButtonPath = "TakeButton";
    std::string _openButtonPath = "OpenButton";
    std::string _closeButtonPath = "CloseButton";
};

}  // namespace game
