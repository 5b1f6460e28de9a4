/*
 * Runs the companion crew on its own thread and ties it to the player's frame through the
 * handover. BeginFrame posts orders read from the game and logs the news it takes back, while Run
 * waits on the pacer, steps the crew and tells its news.
 */
#include "CompanionBots.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/Preferences.h"
#include "game/net/NetworkManager.h"
#include "game/ui/SettingsPanel.h"
#include "multiplayer/client/RelayClient.h"
#include "multiplayer/server/ThreadName.h"

namespace client {

namespace {

CompanionOrders OrdersOf(engine::Application& app) {
    CompanionOrders orders;
    // The stored setting may hold a number outside the range; -3 counts as 0.
    orders.wanted =
        std::clamp(app.Prefs().GetInt(game::SettingsPanel::BotsKey, 0), 0, game::SettingsPanel::MaxBots);
    orders.location = app.ActiveSceneIndex();
    if (auto* net = game::NetworkManager::Instance(app); net && net->InRoom()) {
        orders.room = net->Client()->CurrentRoom().name;
    }
    return orders;
}

}  // namespace

CompanionBots::CompanionBots(const Settings& settings, std::unique_ptr<IStepPacer> pacer)
    : _settings(settings), _pacer(std::move(pacer)) {}

CompanionBots::~CompanionBots() = default;  // the jthread asks its stop and joins

void CompanionBots::BeginFrame(engine::Application& app) {
    const CompanionOrders orders = OrdersOf(app);
    _handover.Order(orders);
    // A started thread stays joinable, so it is made once and keeps stepping an empty crew when
    // wanted falls to 0.
    if (!_thread.joinable() && orders.wanted > 0) {
        _thread = std::jthread([this](std::stop_token stop) { Run(std::move(stop)); });
    }
    _count = _handover.TakeNews(_news);
    for (const CompanionNews& news : _news) {
        app.GetLog().Write(news.level, news.text);
    }
}

void CompanionBots::Run(std::stop_token stop) {
    mp::server::NameThisThread("companions");
    CompanionCrew crew(_settings);
    CompanionOrders orders;
    while (const std::optional<float> dt = _pacer->WaitForStep(stop)) {
        _handover.TakeOrders(orders);
        crew.Step(orders, *dt);
        _handover.Tell(crew.News(), crew.Count());
        // Errors a leaver logs while it is destroyed land in the crew's news and wait for the next
        // Tell.
        crew.SeeOffLeavers();
    }
}  // the crew goes here, on the thread that made its bots

}  // namespace client
