/*
 * Turns calls from the game into named events with optional parameters, all passing through Send
 * to the analytics service. Awake keeps one instance, Start reports the first scene and notes the
 * time, and OnDisable reports the elapsed time as a coarse interval label rather than a number of
 * seconds.
 */
#include "game/services/AnalyticManager.h"

#include "engine/app/Application.h"

namespace game {

namespace {
struct Bucket {
    double upTo;  // seconds, inclusive
    const char* label;
};
// Must stay in ascending order, because TimeBucket takes the first entry whose bound is not below
// the time.
constexpr Bucket TimeIntervals[] = {
    {0, "0"},        {9, "1-9"},        {29, "10-29"},     {60, "30-59"},      {300, "1m-5m"},
    {600, "5m-10m"}, {1800, "10m-30m"}, {3600, "30m-60m"}, {7200, "60m-120m"},
};
constexpr const char* LongestInterval = ">120m";
}  // namespace

AnalyticManager* AnalyticManager::Instance(engine::Application& app) {
    return app.Services().Get<AnalyticManager>();
}

void AnalyticManager::Awake() {
    if (AnalyticManager* existing = Instance(App()); existing && existing != this) {
        App().Destroy(Object());
        return;
    }
    // Stays false on a duplicate, so its Start sends no second event and its OnDestroy leaves the
    // survivor registered.
    _isInstance = true;
    App().Services().Set<AnalyticManager>(this);
    App().DontDestroyOnLoad(Object());
}

void AnalyticManager::Start() {
    if (!_isInstance) {
        return;
    }
    FirstSceneLoaded();
    _startTime = App().Clock().Now();
}

void AnalyticManager::OnDisable() {
    // No start time means that Start has not run yet or that the session was already reported.
    if (!_isInstance || !_startTime) {
        return;
    }
    const engine::DateTime now = App().Clock().Now();
    // The tick difference becomes a double before the division, so fractions of a second survive
    // into the bucket choice.
    ReportSessionTime(static_cast<double>(now.ticks - _startTime->ticks) / engine::DateTime::TicksPerSecond);
    // Keeps a further disable from reporting the same session twice; Start alone sets the time
    // again.
    _startTime.reset();
}

void AnalyticManager::OnDestroy() {
    if (_isInstance) {
        App().Services().Clear<AnalyticManager>(this);
    }
}

// Labels are chosen by upper bound, without rounding: 9.5 seconds is over 9 and falls into
// "10-29", 45 gives "30-59", and anything above 7200 passes the whole table and gets the longest
// label.
const char* AnalyticManager::TimeBucket(double t) {
    for (const Bucket& bucket : TimeIntervals) {
        if (t <= bucket.upTo) {
            return bucket.label;
        }
    }
    return LongestInterval;
}

void AnalyticManager::ReportSessionTime(double timeSec) {
    IngameTime(TimeBucket(timeSec));
}

void AnalyticManager::Send(const std::string& name, std::optional<platform::AnalyticParams> params) {
    // Without a registered service the event is dropped silently, so callers need not check for
    // one.
    if (auto* service = App().Services().Get<platform::IAnalyticsService>()) {
        service->SendEvent(name, params);
    }
}

void AnalyticManager::FirstSceneLoaded() {
    Send("First scene loaded");
}

void AnalyticManager::GameStarted() {
    Send("Game scene loaded");
}

void AnalyticManager::PlayerLevel(int level) {
    Send("Enter game scene", platform::AnalyticParams{{"Level", level}});
}

// Shares its event name with PlayerLevel; only the parameter tells the two apart in the reports.
void AnalyticManager::CharacterSelected(const std::string& charName) {
    Send("Enter game scene", platform::AnalyticParams{{"Character selected", charName}});
}

void AnalyticManager::LootBoxInteraction(const std::string& type) {
    Send("Loot Box interaction", platform::AnalyticParams{{"Interaction type", type}});
}

void AnalyticManager::LocationPurchase(int locationId, const std::string& shopType) {
    Send("Location purchase", platform::AnalyticParams{{"Shop", shopType}, {"LocationId", locationId}});
}

void AnalyticManager::RatingSelected(int starsCount) {
    Send("Rating selected", platform::AnalyticParams{{"Starts count", starsCount}});
}

void AnalyticManager::RateButtonClicked(int starsCount) {
    Send("Rate button clicked", platform::AnalyticParams{{"Starts count", starsCount}});
}

void AnalyticManager::RateCloseClicked() {
    Send("Close button clicked");
}

void AnalyticManager::RatePanelShown() {
    Send("Rate Panel shown");
}

void AnalyticManager::JoinInteraction(const std::string& type) {
    Send("Join interaction", platform::AnalyticParams{{"Interaction type", type}});
}

void AnalyticManager::CreateInteraction(const std::string& type) {
    Send("Create interaction", platform::AnalyticParams{{"Interaction type", type}});
}

void AnalyticManager::IngameTime(const std::string& timeInterval) {
    Send("Game session time", platform::AnalyticParams{{"Ingame time", timeInterval}});
}

}  // namespace game
