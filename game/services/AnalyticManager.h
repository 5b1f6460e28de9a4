#pragma once

#include <optional>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/scene/Component.h"
#include "platform/analytics/AnalyticsService.h"

namespace game {

// Sends the game's named events to the analytics service: start, locations, level and character,
// lootboxes, purchases, the rate-us prompt and the length of the run. The first one created stays
// for the whole process; later copies destroy themselves. Callers check that it exists.
class AnalyticManager : public engine::Component {
public:
    static AnalyticManager* Instance(engine::Application& app);

    void FirstSceneLoaded();
    void GameStarted();
    void PlayerLevel(int level);
    void CharacterSelected(const std::string& charName);
    void LootBoxInteraction(const std::string& type);                    // "Take" or "Open"
    void LocationPurchase(int locationId, const std::string& shopType);  // "Shop" or "Locations list"
    void RatingSelected(int starsCount);
    void RateButtonClicked(int starsCount);
    void RateCloseClicked();
    void RatePanelShown();
    void JoinInteraction(const std::string& type);
    void CreateInteraction(const std::string& type);
    void IngameTime(const std::string& timeInterval);

    // Sends the bucket of a run of timeSec seconds.
    void ReportSessionTime(double timeSec);
    static const char* TimeBucket(double timeSec);

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Send(const std::string& name, std::optional<platform::AnalyticParams> params = std::nullopt);

    bool _isInstance = false;
    std::optional<engine::DateTime> _startTime;  // local; set when the surviving instance starts
};

}  // namespace game
