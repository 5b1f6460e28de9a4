#pragma once

#include <cstddef>
#include <memory>
#include <stop_token>
#include <thread>
#include <vector>

#include "CompanionCrew.h"
#include "CompanionHandover.h"
#include "StepPacer.h"
#include "engine/app/FrameSystem.h"

namespace client {

// Bots beside the player, so a person who starts the game alone finds a living location. They play on
// a thread of their own at the pace of their own clock, so the player's frames never wait for them.
// Each frame hands them the player's Bots setting, location and room, and writes what they report to
// the player's log (who joined the player, who left, a bot's errors).
class CompanionBots final : public engine::IFrameSystem {
public:
    using Settings = CompanionSettings;
    static constexpr float StepsPerSecond = 60;

    // The thread starts with the first frame that wants a bot, stepping at the pacer's beat.
    explicit CompanionBots(const Settings& settings,
                           std::unique_ptr<IStepPacer> pacer = std::make_unique<SteadyPacer>(StepsPerSecond));
    CompanionBots(const CompanionBots&) = delete;
    CompanionBots& operator=(const CompanionBots&) = delete;
    // Stops the thread at once, even in the pacer's wait, and joins it once every bot is destroyed.
    ~CompanionBots() override;

    void BeginFrame(engine::Application& app) override;
    // Bots playing or failed, as the companions' thread last told; 0 to the Bots setting.
    std::size_t Count() const { return _count; }

private:
    void Run(std::stop_token stop);  // the companions' thread

    Settings _settings;
    std::unique_ptr<IStepPacer> _pacer;  // used only by the companions' thread
    CompanionHandover _handover;
    std::vector<CompanionNews> _news;  // the player's side: scratch for each frame's news
    std::size_t _count = 0;
    std::jthread _thread;  // last: stopped and joined before anything it uses goes
};

}  // namespace client
