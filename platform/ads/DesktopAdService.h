#pragma once

#include <optional>

#include "engine/app/FrameSystem.h"
#include "engine/core/Log.h"
#include "platform/ads/AdService.h"
#include "platform/ads/AdSettings.h"

namespace platform {

enum class AdKind { RewardedVideo, Interstitial };

// The advertisement on screen: what it is and how long before it may be closed.
struct PlayingAd {
    AdKind kind;
    float secondsLeft;  // 0 once the close control may be used
};

// The advertising service of a desktop: our own full-screen advertisement (drawn by
// AdvertisementPanel) with a countdown and a close control. Fill, failures and lengths are settings.
// Counts in real time, so an advertisement runs on while game time stands still.
class DesktopAdService final : public IAdService, public engine::IFrameSystem {
public:
    static constexpr const char* RewardedPlacement = "DefaultRewardedVideo";

    DesktopAdService(AdSettings settings, engine::Log& log);

    void SetConsent(bool consent) override { _consent = consent; }
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    void SetPaused(bool paused) override { _paused = paused; }

    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo() override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return _isInitialized && _interstitialReady; }
    void ShowInterstitial() override;

    const std::optional<PlayingAd>& Playing() const { return _playing; }
    bool CanClose() const { return _playing && _playing->secondsLeft <= 0; }
    // The close control: ends the advertisement once its countdown is over.
    void Close();
    bool HasConsent() const { return _consent; }
    bool IsPaused() const { return _paused; }
    AdSettings& Settings() { return _settings; }

    void BeginFrame(engine::Application& app) override;
    void Tick(float realDt);  // seconds of real time

private:
    void FinishLoad();

    AdSettings _settings;
    engine::Log& _log;
    bool _consent = false;
    bool _paused = false;
    bool _isInitialized = false;
    bool _interstitialReady = false;
    std::optional<float> _loadLeft;  // seconds until the pending interstitial load answers
    int _failedLoads = 0;
    std::optional<PlayingAd> _playing;
};

}  // namespace platform
