#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/activities/FlagReward.h"
#include "game/activities/GameState.h"
#include "game/services/IShowAd.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class FlagGamePanelEntry;

// The end of a match for a participant: the final board, the reward, and the choice between taking it
// or watching a rewarded advertisement for more.
class FlagFinalPanel : public engine::Component, public IShowAd {
public:
    // Paths below this object: "entries" (list), "coinsText", "expText", "rewardedCoinsText",
    // "rewardedExpText", "noButton", "adButton"; numbers: "rewardMultiplier", "firstPrise" [coins, exp],
    // "gameTimeMultiplier", "flagTimeMultiplier".
    void Configure(const nlohmann::json& properties) override;

    void Show(const std::vector<PlayerResult>& results);
    void OnNoButtonClicked();      // takes the base reward
    void OnAdShowButtonClicked();  // asks for the advertisement
    void ShowAd() override;
    void OnAdShown() override;  // takes the multiplied reward
    void Hide();

    int Coins() const { return _reward.coins; }
    int Exp() const { return _reward.exp; }
    const FlagReward& Reward() const { return _reward; }
    const FlagRewardSettings& Settings() const { return _settings; }
    const std::vector<FlagGamePanelEntry*>& Entries();

protected:
    void Awake() override;

private:
    void Pay(int coins, int exp);
    engine::Text* TextAt(const std::string& path);
    void SetText(const std::string& path, int value);

    std::vector<std::string> _entryPaths;
    std::string _coinsTextPath = "Coins";
    std::string _expTextPath = "Exp";
    std::string _rewardedCoinsTextPath = "AdButton/Coins";
    std::string _rewardedExpTextPath = "AdButton/Exp";
    std::string _noButtonPath = "NoButton";
    std::string _adButtonPath = "AdButton";
    FlagRewardSettings _settings;
    FlagReward _reward;   // computed by Show
    bool _isPaid = true;  // one reward per showing
    std::vector<FlagGamePanelEntry*> _entries;
    bool _entriesLinked = false;
};

}  // namespace game
