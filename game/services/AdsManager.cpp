/*
 * Decides when an advertisement plays and who is paid for it. Rewarded requests and timer
 * interstitials go out through the platform service, whose events come back to the handlers here;
 * _isRequesterWaiting tells them whether a closed interstitial owes a feature its reward or the
 * player some money. Awake registers the single instance, Start connects the service, and Update
 * drives the interstitial, queue, timeout and cooldown timers.
 */
#include "game/services/AdsManager.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/core/PlayerData.h"
#include "game/services/IShowAd.h"
#include "game/services/PromoManager.h"
#include "game/services/RemoteSettingsManager.h"
#include "game/services/ServiceSettings.h"
#include "game/ui/GlobalMenu.h"
#include "platform/ads/AdService.h"

namespace game {

namespace {
constexpr float DefaultInterstitialPeriod = 210;
}

AdsManager* AdsManager::Instance(engine::Application& app) {
    return app.Services().Get<AdsManager>();
}

void AdsManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"adsShowDelay", _adsShowDelay, engine::Positive},
                               {"adsTimeout", _adsTimeout, engine::NonNegative},
                               {"queuedAdShowDelay", _queuedAdShowDelay, engine::NonNegative},
                               {"instantAdsLimit", _instantAdsLimit, engine::AtLeast(1)},
                               {"disableAds", _disableAds},
                               {"timerAdRewardAmount", _timerAdRewardAmount}});
}

void AdsManager::Awake() {
    if (AdsManager* existing = Instance(App()); existing && existing != this) {
        App().Destroy(Object());
        return;
    }
    // Set on the surviving copy only. Start, Update and OnDestroy check it, so a duplicate neither
    // runs timers nor clears the survivor's registration.
    _isInstance = true;
    App().Services().Set<AdsManager>(this);
    App().DontDestroyOnLoad(Object());
}

void AdsManager::Start() {
    if (!_isInstance) {
        return;
    }
    _service = App().Services().Get<platform::IAdService>();
    if (!_service) {
        App().GetLog().Error("No ad service: advertisements are off.");
        return;
    }
    // The handlers are connected before Init and LoadInterstitial, so an event raised during those
    // calls is not missed.
    _rewarded = _service->RewardedVideoAdRewardedEvent.Subscribe(
        [this](const std::string&) { RewardedVideoAdRewardedEvent(); });
    _rewardedClosed =
        _service->RewardedVideoAdClosedEvent.Subscribe([this] { RewardedVideoAdClosedEvent(); });
    _interstitialFailed = _service->InterstitialAdLoadFailedEvent.Subscribe(
        [this](const std::string&) { InterstitialAdLoadFailedEvent(); });
    _interstitialClosed =
        _service->InterstitialAdClosedEvent.Subscribe([this] { InterstitialAdClosedEvent(); });
    _service->SetConsent(true);
    const ServiceSettings* settings = App().Services().Get<ServiceSettings>();
    _service->Init(settings ? settings->adsAppKey : std::string(), {RewardedUnit, InterstitialUnit});
    _service->LoadInterstitial();
    _adsTimer = _adsShowDelay;
    if (PromoManager* promo = PromoManager::Instance(App())) {
        _promoClosed = promo->PromoCloseEvent.Subscribe([this] { OnPromoClosed(); });
    }
}

void AdsManager::OnDestroy() {
    if (_isInstance) {
        App().Services().Clear<AdsManager>(this);
    }
}

void AdsManager::Update(float dt) {
    if (!_isInstance) {
        return;
    }
    if (!_isConfigsApplied && RemoteSettingsManager::Of(App()).IsConfigsReady()) {
        GetConfigs();
    }
    // While advertisements are disabled every timer below stands still, but the remote settings
    // above are still applied.
    if (_disableAds) {
        return;
    }
    HandleAdsQueue(dt);
    _adsTimer -= dt;
    if (_adsTimer <= 0) {
        _adsTimer = _adsShowDelay;
        ShowInterstitial();
    }
    if (_isAdTimeout) {
        _timeoutTimer -= dt;
        if (_timeoutTimer <= 0) {
            // The end of the timeout restores the whole allowance, whereas the end of a cooldown
            // below gives back a single advertisement.
            _adsCounter = 0;
            _isAdTimeout = false;
        }
    }
    if (_isCooldown) {
        _cooldownTimer -= dt;
        if (_cooldownTimer <= 0) {
            _isCooldown = false;
            // The cooldown is not restarted here: with the counter at 3 it drops to 2 after one
            // quiet cooldown and stays there until the next rewarded advertisement.
            _adsCounter -= 1;
        }
    }
}

// Applies the remote settings once, as the flag set first keeps Update from calling again. Without
// a remote period the default of 210 seconds replaces the template's delay, and the running
// interstitial timer starts over in either case.
void AdsManager::GetConfigs() {
    _isConfigsApplied = true;
    int period = static_cast<int>(DefaultInterstitialPeriod);
    ApplyConfig("Ad_timer_sec_int", period);
    _adsShowDelay = static_cast<float>(period);
    _adsTimer = _adsShowDelay;
    ApplyConfig("Instant_ads_limit", _instantAdsLimit);
    ApplyConfig("Ad_on_location_start", _isAdsOnLocationStart);
}

// Goes through a local value, so a setting that is not delivered leaves the variable as it was.
void AdsManager::ApplyConfig(const char* configName, int& variable) {
    int value = 0;
    if (RemoteSettingsManager::Of(App()).GetIntConfig(configName, value)) {
        variable = value;
    }
}

void AdsManager::ApplyConfig(const char* configName, bool& variable) {
    bool value = false;
    if (RemoteSettingsManager::Of(App()).GetBoolConfig(configName, value)) {
        variable = value;
    }
}

// Tries a rewarded video, then an interstitial, then the promo banner. The first two leave the
// requester waiting for a service event and count toward the limit; the banner returns early,
// counts nothing, and is rewarded through OnPromoClosed. A request made during the timeout goes to
// the overlay's panel and leaves the stored requester untouched.
void AdsManager::ShowRewardedVideo(IShowAd& requester) {
    if (_disableAds) {
        return;
    }
    if (_isAdTimeout) {
        if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
            overlay->ShowAdTimeoutPanel(requester);
        }
        return;
    }
    _requester = &requester;
    auto* component = dynamic_cast<engine::Component*>(&requester);
    _requesterLife = component ? component->Object().LifeToken() : std::weak_ptr<const void>();
    _requesterIsComponent = component != nullptr;
    if (_service && _service->IsRewardedVideoAvailable()) {
        _service->ShowRewardedVideo();
        _isAdPlaying = true;
        AdStartedEvent.Invoke();
    } else if (_service && _service->IsInterstitialReady()) {
        PlayInterstitial();
    } else {
        if (PromoManager* promo = PromoManager::Instance(App())) {
            promo->ShowPromo();
        }
        return;
    }
    _isRequesterWaiting = true;
    // Drops a held-back interstitial, so it does not follow right after the advertisement just
    // shown.
    _isAdInQueue = false;
    OnRewardedAdShown();
}

void AdsManager::OnRewardedAdShown() {
    _adsCounter += 1;
    // With a limit of 4 and 60 seconds, the first three advertisements in a row each restart the
    // 60-second cooldown; the fourth starts the timeout and cancels the cooldown, which would
    // otherwise lower the counter meanwhile.
    if (_adsCounter >= _instantAdsLimit) {
        OnInstantAdLimitReached();
        _isCooldown = false;
    } else {
        _cooldownTimer = _adsTimeout;
        _isCooldown = true;
    }
}

void AdsManager::OnInstantAdLimitReached() {
    _isAdTimeout = true;
    _timeoutTimer = _adsTimeout;
}

void AdsManager::ResetAdCounter() {
    _adsCounter = 0;
    _isAdTimeout = false;
}

void AdsManager::ShowInterstitial() {
    if (_disableAds) {
        return;
    }
    if (_isTimerAdsDisabled) {
        // Held back rather than lost. The queue is a single flag, so several interstitials falling
        // due in this time become one.
        _isAdInQueue = true;
        return;
    }
    if (_service && _service->IsInterstitialReady()) {
        PlayInterstitial();
    }
}

void AdsManager::PlayInterstitial() {
    _service->ShowInterstitial();
    _isAdPlaying = true;
    AdStartedEvent.Invoke();
}

void AdsManager::HandleAdsQueue(float dt) {
    if (!_isAdInQueue) {
        return;
    }
    _queuedAdDelayTimer -= dt;
    if (_queuedAdDelayTimer <= 0) {
        // Cleared before the call because ShowInterstitial sets it again while timer
        // advertisements are off, which keeps the interstitial queued.
        _isAdInQueue = false;
        ShowInterstitial();
    }
}

void AdsManager::EnableTimerAds(bool enable) {
    _isTimerAdsDisabled = !enable;
    if (enable && _isAdInQueue) {
        // The delay counts from the moment timer advertisements are allowed again: with 5 seconds,
        // the queued interstitial is tried about five seconds later.
        _queuedAdDelayTimer = _queuedAdShowDelay;
    }
}

// Depends on the remote setting and a loaded interstitial; it reads neither _disableAds nor the
// hold on timer advertisements, and queues nothing when none is ready.
void AdsManager::ShowAdOnLocationStart() {
    if (_isAdsOnLocationStart && _service && _service->IsInterstitialReady()) {
        PlayInterstitial();
    }
}

void AdsManager::OnPromoClosed() {
    if (_requester) {
        GrantRequester();
    }
}

void AdsManager::GrantRequester() {
    IShowAd* requester = _requester;
    // An expired token matters only for a component; a requester of another kind has no token and
    // must outlive its request.
    if (!requester || (_requesterIsComponent && _requesterLife.expired())) {
        return;
    }
    requester->OnAdShown();
}

void AdsManager::RewardedVideoAdRewardedEvent() {
    if (_isRequesterWaiting) {
        // Cleared before granting, so a repeated event grants nothing and a new request made from
        // OnAdShown keeps its own waiting flag.
        _isRequesterWaiting = false;
        GrantRequester();
    }
}

void AdsManager::RewardedVideoAdClosedEvent() {
    // The exchange raises AdEndedEvent once per started advertisement, and not at all for a close
    // event without a start.
    if (std::exchange(_isAdPlaying, false)) {
        AdEndedEvent.Invoke();
    }
}

void AdsManager::InterstitialAdLoadFailedEvent() {
    if (_service) {
        _service->LoadInterstitial();
    }
}

void AdsManager::InterstitialAdClosedEvent() {
    if (_service) {
        _service->LoadInterstitial();
    }
    if (std::exchange(_isAdPlaying, false)) {
        AdEndedEvent.Invoke();
    }
    // A waiting requester means this interstitial stood in for a rewarded video, so closing it
    // earns the reward. Otherwise it was a timer or location-start one and pays the player, 20 by
    // default.
    if (_isRequesterWaiting) {
        _isRequesterWaiting = false;
        GrantRequester();
    } else {
        PlayerData& profile = PlayerData::Of(App());
        profile.SetMoney(profile.Money() + _timerAdRewardAmount);
    }
}

}  // namespace game
