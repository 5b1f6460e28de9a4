#pragma once

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "game/services/AdsManager.h"
#include "game/services/IShowAd.h"
#include "game/services/RemoteSettingsManager.h"
#include "platform/ads/DesktopAdService.h"
#include "ui/MenuTestSteps.h"

namespace game::testing {

// A feature that asks for a rewarded advertisement and counts its rewards.
struct CountingRequester final : IShowAd {
    AdsManager* ads = nullptr;
    int shown = 0;
    void ShowAd() override { ads->ShowRewardedVideo(*this); }
    void OnAdShown() override { ++shown; }
};

inline platform::DesktopAdService& AdService(engine::Application& app) {
    return *app.Services().FindOwned<platform::DesktopAdService>();
}

// Answers the remote settings before the ads manager's first frame takes them over.
inline void AnswerRemoteSettings(engine::Application& app, const nlohmann::json& values) {
    RemoteSettingsManager::Of(app).OnConfigsReady(values);
}

// Plays the advertisement on screen to its end and presses its close control, as a player does.
inline bool WatchToTheEnd(GameHarness& h, HarnessClient& c) {
    if (!h.StepUntil([&] { return ObjectShown(c, "AdsManager/Screen/CloseButton"); }, 60 * 30)) {
        return false;
    }
    const bool pressed = Press(c, "AdsManager/Screen/CloseButton");
    h.Step();
    return pressed && !AdService(c.App()).Playing();
}

}  // namespace game::testing
