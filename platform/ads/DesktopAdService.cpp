/*
 * Plays pretend advertisements as a small state machine driven by Tick. A show call fills
 * _playing, Tick counts it down and raises the reward, and Close empties it and raises the closed
 * event. An interstitial first needs LoadInterstitial, whose answer comes from a later Tick
 * through FinishLoad. Nothing loads or plays before Init, and only one advertisement and one load
 * exist at a time.
 */
#include "platform/ads/DesktopAdService.h"

#include "engine/app/Application.h"
#include "engine/core/Format.h"

namespace platform {

DesktopAdService::DesktopAdService(AdSettings settings, engine::Log& log)
    : _settings(std::move(settings)), _log(log) {}

void DesktopAdService::Init(const std::string&, const std::vector<std::string>& adUnits) {
    _isInitialized = true;
    _log.Info(engine::Format("Ad service initialised with {0} ad units.", adUnits.size()));
}

bool DesktopAdService::IsRewardedVideoAvailable() const {
    return _isInitialized && _settings.rewardedAvailable && !_playing;
}

void DesktopAdService::ShowRewardedVideo() {
    if (!IsRewardedVideoAvailable()) {
        return;
    }
    _playing = PlayingAd{AdKind::RewardedVideo, _settings.adSeconds};
}

void DesktopAdService::LoadInterstitial() {
    // A request is ignored while a load is pending or an interstitial is waiting to be shown, so
    // it raises no second answer.
    if (!_isInitialized || _interstitialReady || _loadLeft) {
        return;
    }
    _loadLeft = _settings.loadSeconds;
}

void DesktopAdService::ShowInterstitial() {
    if (!IsInterstitialReady() || _playing) {
        return;
    }
    _interstitialReady = false;
    _playing = PlayingAd{AdKind::Interstitial, _settings.adSeconds};
}

void DesktopAdService::Close() {
    if (!CanClose()) {
        return;
    }
    // The kind is copied and the advertisement cleared before the event, so a listener finds
    // nothing playing and can start the next one from its handler.
    const AdKind kind = _playing->kind;
    _playing.reset();
    if (kind == AdKind::RewardedVideo) {
        RewardedVideoAdClosedEvent.Invoke();
    } else {
        InterstitialAdClosedEvent.Invoke();
    }
}

void DesktopAdService::BeginFrame(engine::Application& app) {
    Tick(app.Time().unscaledDeltaTime);
}

void DesktopAdService::Tick(float realDt) {
    // A pause holds the load as well as the countdown.
    if (_paused) {
        return;
    }
    if (_loadLeft) {
        *_loadLeft -= realDt;
        if (*_loadLeft <= 0) {
            FinishLoad();
        }
    }
    // The test for time left makes the reward fire once, on the tick that reaches zero; the
    // advertisement then stays at 0 until Close.
    if (_playing && _playing->secondsLeft > 0) {
        _playing->secondsLeft -= realDt;
        if (_playing->secondsLeft <= 0) {
            _playing->secondsLeft = 0;
            if (_playing->kind == AdKind::RewardedVideo && _settings.rewardedPays) {
                RewardedVideoAdRewardedEvent.Invoke(RewardedPlacement);
            }
        }
    }
}

void DesktopAdService::FinishLoad() {
    // Cleared before the events, so a listener told of a failure can request a new load at once.
    _loadLeft.reset();
    if (!_settings.interstitialFill) {
        InterstitialAdLoadFailedEvent.Invoke("No fill");
        return;
    }
    // With interstitialLoadFailures at 2, the first two loads fail and the third is ready. Loads
    // refused for lack of fill do not count.
    if (_failedLoads < _settings.interstitialLoadFailures) {
        ++_failedLoads;
        InterstitialAdLoadFailedEvent.Invoke("Load failed");
        return;
    }
    _interstitialReady = true;
}

}  // namespace platform
