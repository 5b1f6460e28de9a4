/*
 * Ends a flag match for the local player: shows the ranking, works out the reward and pays it out.
 * Show resets the payment state, computes the reward from the local controller's times and fills
 * the lines. The two buttons then lead to Pay, one directly with the base reward, the other by way
 * of a rewarded video with the larger one. Pay credits the profile at most once per Show and
 * closes the panel.
 */
#include "game/activities/FlagFinalPanel.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/activities/FlagGameController.h"
#include "game/activities/FlagGamePanel.h"
#include "game/activities/FlagGamePanelEntry.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"
#include "game/net/NetworkManager.h"
#include "game/net/PlayerManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/GlobalMenu.h"

namespace game {

void FlagFinalPanel::Configure(const nlohmann::json& p) {
    engine::ReadProperties(
        p, {{"entries", _entryPaths},
            {"coinsText", _coinsTextPath},
            {"expText", _expTextPath},
            {"rewardedCoinsText", _rewardedCoinsTextPath},
            {"rewardedExpText", _rewardedExpTextPath},
            {"noButton", _noButtonPath},
            {"adButton", _adButtonPath},
            {"rewardMultiplier", _settings.rewardMultiplier},
            engine::Property::Applied("firstPrise",
                                      [this](const nlohmann::json& value) {
                                          const auto prise = value.get<std::vector<float>>();
                                          // Both numbers must be given, coins first and experience
                                          // second; any other length is refused before a setting
                                          // changes.
                                          if (prise.size() != 2) {
                                              throw std::invalid_argument("must be [coins, exp]");
                                          }
                                          _settings.firstPriseCoins = prise[0];
                                          _settings.firstPriseExp = prise[1];
                                      }),
            {"gameTimeMultiplier", _settings.gameTimeMultiplier},
            {"flagTimeMultiplier", _settings.flagTimeMultiplier}});
}

void FlagFinalPanel::Awake() {
    if (engine::GameObject* object = Object().FindChild(_noButtonPath)) {
        if (auto* button = object->GetComponent<engine::Button>()) {
            button->onClick.AddListener(this, [this] { OnNoButtonClicked(); });
        }
    }
    if (engine::GameObject* object = Object().FindChild(_adButtonPath)) {
        if (auto* button = object->GetComponent<engine::Button>()) {
            button->onClick.AddListener(this, [this] { OnAdShowButtonClicked(); });
        }
    }
}

// Finds the lines on first use and keeps them, so this also works before Awake has run. Paths
// without an entry are left out and later ones move up: if the second of three is missing, the
// third path becomes line two.
const std::vector<FlagGamePanelEntry*>& FlagFinalPanel::Entries() {
    if (!_entriesLinked) {
        _entriesLinked = true;
        for (const std::string& path : _entryPaths) {
            engine::GameObject* object = Object().FindChild(path);
            if (auto* entry = object ? object->GetComponent<FlagGamePanelEntry>() : nullptr) {
                _entries.push_back(entry);
            }
        }
    }
    return _entries;
}

engine::Text* FlagFinalPanel::TextAt(const std::string& path) {
    engine::GameObject* object = Object().FindChild(path);
    return object ? object->GetComponent<engine::Text>() : nullptr;
}

void FlagFinalPanel::SetText(const std::string& path, int value) {
    if (engine::Text* label = TextAt(path)) {
        label->text = std::to_string(value);
    }
}

void FlagFinalPanel::Show(const std::vector<PlayerResult>& results) {
    Object().SetActive(true);
    // Reset before the check for empty results, so that a reward from an earlier match cannot be
    // paid again. With no results the panel stays open and its close button pays 0.
    _reward = {};
    _isPaid = false;
    if (results.empty()) {
        App().GetLog().Error("Flag game has no results!");
        return;
    }
    Linker* linker = Linker::Instance(App());
    PlayerManager* player = linker ? linker->Player<PlayerManager>() : nullptr;
    FlagGameController* controller = player ? player->Object().GetComponent<FlagGameController>() : nullptr;
    NetworkManager* net = NetworkManager::Instance(App());
    // Without a local player or controller both times count as 0, and the reward is computed from
    // that.
    const float gameTime = controller ? controller->GameTime() : 0.0f;
    const float flagTime = controller ? controller->FlagTime() : 0.0f;
    // Relies on the caller passing the results in ranking order, the winner at the front.
    const bool isFirst = net && results.front().ActorNumber == net->LocalActorNumber();
    _reward = ComputeFlagReward(gameTime, flagTime, isFirst, _settings);
    SetText(_coinsTextPath, _reward.coins);
    SetText(_expTextPath, _reward.exp);
    SetText(_rewardedCoinsTextPath, _reward.rewardedCoins);
    SetText(_rewardedExpTextPath, _reward.rewardedExp);

    const auto& entries = Entries();
    // Clears every line first, as a previous match may have filled more of them than this one
    // will.
    for (FlagGamePanelEntry* entry : entries) {
        entry->Hide();
    }
    // Stops at the shorter of the two lists: five results on three lines show the first three
    // places. Without a network manager no line is filled.
    for (std::size_t k = 0; k < results.size() && k < entries.size() && net; ++k) {
        // A player who has left leaves the line hidden; the places below keep their numbers.
        if (const PlayerRef p = net->GetPlayer(results[k].ActorNumber)) {
            entries[k]->Show(static_cast<int>(k) + 1, CharacterImageOf(App(), *p), p->nickName,
                             results[k].FlagTime);
        }
    }
    // Without the ads manager only the base reward is on offer.
    if (engine::GameObject* adButton = Object().FindChild(_adButtonPath)) {
        adButton->SetActive(AdsManager::Instance(App()) != nullptr);
    }
}

// Declining the video still pays the base reward.
void FlagFinalPanel::OnNoButtonClicked() {
    Pay(_reward.coins, _reward.exp);
}

void FlagFinalPanel::OnAdShowButtonClicked() {
    ShowAd();
}

// Pays nothing itself and leaves the panel open; the larger reward is credited only in OnAdShown.
void FlagFinalPanel::ShowAd() {
    if (AdsManager* ads = AdsManager::Instance(App())) {
        ads->ShowRewardedVideo(*this);
    }
}

void FlagFinalPanel::OnAdShown() {
    Pay(_reward.rewardedCoins, _reward.rewardedExp);
}

// The flag is set before anything is credited and holds until the next Show. If the base reward
// was taken first and OnAdShown comes later, the second call adds nothing and only hides the
// panel.
void FlagFinalPanel::Pay(int coins, int exp) {
    if (!_isPaid) {
        _isPaid = true;
        PlayerData& profile = PlayerData::Of(App());
        // Adds to the current balance, read at the time of payment: 250 coins and a reward of 40
        // give 290.
        profile.SetMoney(profile.Money() + coins);
        profile.SetExperience(profile.Experience() + exp);
        if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
            overlay->ShowExpAddEffect();
        }
    }
    Hide();
}

void FlagFinalPanel::Hide() {
    Object().SetActive(false);
}

}  // namespace game
