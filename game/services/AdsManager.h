#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace platform {
class IAdService;
}

namespace game {

class IShowAd;

// Runs every advertisement of the run: rewarded videos that a feature asks for (with an interstitial
// and then the cross-promotion banner standing in when none is available), timer interstitials that
// pay a little money, the location-start interstitial, and the timeout after too many rewarded
// advertisements in a row. The first one created stays for the whole process; later copies destroy
// themselves.
//
// Template properties: "adsShowDelay" (seconds between timer interstitials until the remote settings
// arrive), "adsTimeout" (seconds of both the cooldown and the timeout), "queuedAdShowDelay" (seconds
// before a held-back interstitial), "instantAdsLimit", "disableAds", "timerAdRewardAmount" (20).
class AdsManager : public engine::Component {
public:
    static constexpr const char* RewardedUnit = "rewardedvideo";
    static constexpr const char* InterstitialUnit = "interstitial";

    static AdsManager* Instance(engine::Application& app);

    void Configure(const nlohmann::json& properties) override;

    engine::Event<> AdStartedEvent;  // an advertisement begins to play
    engine::Event<> AdEndedEvent;    // and has closed

    void GetConfigs();
    void ShowRewardedVideo(IShowAd& requester);
    void ShowInterstitial();
    void HandleAdsQueue(float dt);
    void EnableTimerAds(bool enable);
    void ShowAdOnLocationStart();
    void OnRewardedAdShown();
    void OnInstantAdLimitReached();
    void ResetAdCounter();
    void OnPromoClosed();

    bool IsAdsTimeout() const { return _isAdTimeout; }
    float TimeoutTimer() const { return _timeoutTimer; }
    int AdsCounter() const { return _adsCounter; }
    bool IsCooldown() const { return _isCooldown; }
    float CooldownTimer() const { return _cooldownTimer; }
    bool IsAdInQueue() const { return _isAdInQueue; }
    bool IsRequesterWaiting() const { return _isRequesterWaiting; }
    float AdsShowDelay() const { return _adsShowDelay; }
    float AdsTimer() const { return _adsTimer; }
    int InstantAdsLimit() const { return _instantAdsLimit; }

protected:
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDestroy() override;

private:
    void RewardedVideoAdRewardedEvent();
    void InterstitialAdLoadFailedEvent();
    void InterstitialAdClosedEvent();
    void RewardedVideoAdClosedEvent();
    void PlayInterstitial();
    void GrantRequester();
    void ApplyConfig(const char* configName, int& variable);
    void ApplyConfig(const char* configName, bool& variable);

    bool _isInstance = false;
    platform::IAdService* _service = nullptr;
    float _adsShowDelay = 210;                 // seconds between timer interstitials
    float _adsTimeout = 60;                    // seconds of the cooldown and of the timeout
    float _queuedAdShowDelay = 5;              // seconds before a held-back interstitial shows
    int _instantAdsLimit = 4;                  // rewarded advertisements before the timeout
    bool _disableAds = false;                  // no timer or rewarded advertisements at all
    int _timerAdRewardAmount = 20;             // money for a closed timer or location-start interstitial
    IShowAd* _requester = nullptr;             // the feature waiting for its reward
    std::weak_ptr<const void> _requesterLife;  // its object's life, when it is a component
    bool _requesterIsComponent = false;
    bool _isRequesterWaiting = false;
    float _adsTimer = 0;
    bool _isAdTimeout = false;
    bool _isCooldown = false;
    float _timeoutTimer = 0;
    float _cooldownTimer = 0;
    int _adsCounter = 0;
    bool _isTimerAdsDisabled = false;  // during the local player's flag game
    bool _isAdInQueue = false;
    float _queuedAdDelayTimer = 0;
    bool _isConfigsApplied = false;
    bool _isAdsOnLocationStart = false;
    bool _isAdPlaying = false;  // between AdStartedEvent and AdEndedEvent
    engine::Connection _rewarded, _rewardedClosed, _interstitialFailed, _interstitialClosed, _promoClosed;
};

}  // namespace game
