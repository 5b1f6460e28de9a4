#include "CompanionCrew.h"

#include <exception>

#include "apps/bots/Bot.h"
#include "engine/scene/ContentLibrary.h"

namespace client {

CompanionCrew::CompanionCrew(CompanionSettings settings)
    : _settings(std::move(settings)),
      _content(std::make_shared<engine::ContentLibrary>(_settings.contentDir, _contentLog)) {
    _contentLog.AddSink([this](const engine::LogLine& line) { Relay("companions", line); });
}

CompanionCrew::~CompanionCrew() = default;

void CompanionCrew::Step(const CompanionOrders& orders, float dt) {
    Dismiss(orders.wanted);
    if (static_cast<int>(_bots.size()) < orders.wanted) {
        Recruit();  // one a step, so a step stays short and a quit never waits for a crowd to start
    }
    for (Companion& companion : _bots) {
        if (companion.bot) {
            StepOne(companion, orders, dt);
        }
    }
}

void CompanionCrew::SeeOffLeavers() {
    _leavers.clear();
}

void CompanionCrew::Dismiss(int wanted) {
    while (static_cast<int>(_bots.size()) > wanted) {
        _news.push_back({engine::LogLevel::Info, _bots.back().name + " leaves."});
        _leavers.push_back(std::move(_bots.back()));
        _bots.pop_back();
    }
}

void CompanionCrew::Recruit() {
    const std::size_t i = _bots.size();
    bots::BotSettings bot;
    bot.name = "companion-" + std::to_string(i + 1);
    bot.dataDir = _settings.dataRoot / bot.name;
    bot.contentDir = _settings.contentDir;
    bot.content = _content;
    bot.host = _settings.host;
    bot.port = _settings.port;
    bot.location = 0;  // until the player is in a location
    bot.seed = _settings.seed + static_cast<std::uint64_t>(i) + 1;
    bot.joinDelay = 0.5f + 0.25f * static_cast<float>(i % 4);  // after the player, a few at a time
    bot.portalChance = 0;                                      // they stay with the player
    bot.anyCharacter = true;
    Companion& companion = _bots.emplace_back(Companion{nullptr, bot.name});
    try {
        companion.bot = std::make_unique<bots::Bot>(bot);
    } catch (const std::exception& e) {
        Fail(companion, e.what());
        return;
    }
    engine::Log& log = companion.bot->App().GetLog();
    for (const engine::LogLine& line : log.Lines()) {
        Relay(companion.name, line);  // what its start-up wrote before anyone listened
    }
    log.AddSink([this, name = companion.name](const engine::LogLine& line) { Relay(name, line); });
}

void CompanionCrew::Relay(const std::string& name, const engine::LogLine& line) {
    if (line.level == engine::LogLevel::Error) {
        _news.push_back({engine::LogLevel::Error, name + ": " + line.text});
    }
}

void CompanionCrew::StepOne(Companion& companion, const CompanionOrders& orders, float dt) {
    bots::Bot& bot = *companion.bot;
    try {
        if (orders.location > 0) {
            bot.SetLocation(orders.location);
        }
        bot.Step(dt);
    } catch (const std::exception& e) {
        Fail(companion, e.what());
        return;
    }
    const bool withPlayer = !orders.room.empty() && bot.RoomName() == orders.room;
    if (withPlayer && !companion.withPlayer) {
        _news.push_back({engine::LogLevel::Info, bot.Name() + " is with you in room " + orders.room + "."});
    }
    companion.withPlayer = withPlayer;
}

// A bot that threw is gone for good, not started again every step; lowering the setting frees its place.
void CompanionCrew::Fail(Companion& companion, const std::string& why) {
    _news.push_back({engine::LogLevel::Error, companion.name + " stopped: " + why});
    companion.bot.reset();
    companion.withPlayer = false;
}

}  // namespace client
