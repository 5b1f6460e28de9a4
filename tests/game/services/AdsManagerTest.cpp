/*
 * Drives the ads manager through a simulated ad service and checks when a video or an interstitial
 * plays, who is paid for it and how the limits count. AdsFixture answers the remote settings
 * first, lets the manager start and then connects a requester that counts its rewards. A test asks
 * for an ad or lets game time pass, watches the ad to its end and compares counter, money and
 * rewards. Long waits use one-second frames, so step counts read as seconds. Tests in which the
 * timer must not interfere set its period to 600 seconds.
 */
#include <gtest/gtest.h>

#include "AdsTestSteps.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"

namespace game {
namespace {

using namespace testing;

constexpr float Second = 1.0f;  // a coarse frame for long waits: timers count game seconds

using Remote = nlohmann::json;

struct AdsFixture {
    GameHarness h;
    HarnessClient* c = nullptr;
    AdsManager* ads = nullptr;
    CountingRequester requester;

    // The default limit of 2 lets a test reach the timeout with two videos, and 210 seconds keep
    // the timer's interstitial out of the way meanwhile.
    explicit AdsFixture(nlohmann::json remote = Remote{{"Instant_ads_limit", 2}, {"Ad_timer_sec_int", 210}},
                        ServiceSettings services = {}) {
        ClientSetup setup;
        setup.services = std::move(services);
        c = &h.AddClient("c", setup);
        // Answered before the first frames, so that the manager has these values when a test
        // begins. LateRemoteSettingsRestartTheInterstitialTimer covers the opposite order and does
        // without this fixture.
        AnswerRemoteSettings(c->App(), remote);
        h.Step(2);
        ads = AdsManager::Instance(c->App());
        requester.ads = ads;
    }
    int Money() { return PlayerData::Of(c->App()).Money(); }
    platform::DesktopAdService& Service() { return AdService(c->App()); }
};

TEST(AdsManager, TwoRewardedInAMinuteStartTheTimeoutWhosePanelThenOffersTheVideo) {
    AdsFixture f;
    ASSERT_NE(f.ads, nullptr);
    EXPECT_EQ(f.ads->InstantAdsLimit(), 2) << "the remote limit is taken over";

    f.requester.ShowAd();
    EXPECT_EQ(f.ads->AdsCounter(), 1);
    EXPECT_TRUE(f.ads->IsCooldown());
    EXPECT_FLOAT_EQ(f.ads->CooldownTimer(), 60);
    ASSERT_TRUE(WatchToTheEnd(f.h, *f.c));
    EXPECT_EQ(f.requester.shown, 1) << "a watched rewarded video pays its requester once";

    f.requester.ShowAd();
    EXPECT_EQ(f.ads->AdsCounter(), 2);
    EXPECT_TRUE(f.ads->IsAdsTimeout());
    EXPECT_FALSE(f.ads->IsCooldown()) << "reaching the limit ends the cooldown";
    ASSERT_TRUE(WatchToTheEnd(f.h, *f.c));
    EXPECT_EQ(f.requester.shown, 2);

    f.requester.ShowAd();
    EXPECT_FALSE(f.Service().Playing()) << "no advertisement during the timeout";
    ASSERT_TRUE(ObjectShown(*f.c, "Global menu/AdTimeout"));
    EXPECT_TRUE(ObjectShown(*f.c, "Global menu/AdTimeout/OkButton"));
    EXPECT_FALSE(ObjectShown(*f.c, "Global menu/AdTimeout/WatchButton"));
    f.h.Step();
    auto* timer = engine::FindWidget<engine::Text>(f.c->App(), "Global menu/AdTimeout/Timer");
    ASSERT_NE(timer, nullptr);
    const int left = std::stoi(timer->text);
    // The timeout began with the second request, so the time that video took has already been
    // counted down from 60.
    EXPECT_GE(left, 40);
    EXPECT_LE(left, 60);

    // Eighty one-second frames outlast what is left of the 60-second timeout. The panel stays open
    // and swaps its button by itself.
    ASSERT_TRUE(
        f.h.StepUntil([&] { return ObjectShown(*f.c, "Global menu/AdTimeout/WatchButton"); }, 80, Second));
    EXPECT_EQ(timer->text, "0");
    EXPECT_FALSE(ObjectShown(*f.c, "Global menu/AdTimeout/OkButton"));
    EXPECT_EQ(f.ads->AdsCounter(), 0) << "after the timeout the counter starts again";
    ASSERT_TRUE(Press(*f.c, "Global menu/AdTimeout/WatchButton"));
    EXPECT_FALSE(ObjectShown(*f.c, "Global menu/AdTimeout"));
    ASSERT_TRUE(f.Service().Playing()) << "the watch control asks for the video again";
    ASSERT_TRUE(WatchToTheEnd(f.h, *f.c));
    EXPECT_EQ(f.requester.shown, 3);
    // The timeout had reset the counter to 0, so this video is the first of a new round.
    EXPECT_EQ(f.ads->AdsCounter(), 1);
}

TEST(AdsManager, EachCooldownThatRunsOutTakesOneFromTheCounter) {
    // A limit of 3 keeps two videos below the timeout, which would end the cooldown that is being
    // tested.
    AdsFixture f(Remote{{"Instant_ads_limit", 3}, {"Ad_timer_sec_int", 600}});
    f.requester.ShowAd();
    ASSERT_TRUE(WatchToTheEnd(f.h, *f.c));
    f.h.Step(30, Second);
    f.requester.ShowAd();  // restarts the running cooldown
    ASSERT_TRUE(WatchToTheEnd(f.h, *f.c));
    EXPECT_EQ(f.ads->AdsCounter(), 2);
    // The cooldown restarted at 60 with the second request, and 62 seconds see it out. Had each
    // request kept a cooldown of its own, both would be over by now and the counter would be 0.
    f.h.Step(62, Second);
    EXPECT_EQ(f.ads->AdsCounter(), 1) << "one cooldown ran: one off the counter";
    EXPECT_FALSE(f.ads->IsCooldown());
}

TEST(AdsManager, TimerInterstitialPaysTwentyAndShowsTheAdIconWhileItPlays) {
    AdsFixture f(Remote{{"Ad_timer_sec_int", 30}});
    int started = 0;
    int ended = 0;
    auto s = f.ads->AdStartedEvent.Subscribe([&] { ++started; });
    auto e = f.ads->AdEndedEvent.Subscribe([&] { ++ended; });
    EXPECT_FLOAT_EQ(f.ads->AdsShowDelay(), 30) << "the remote period replaces the authored one";
    const int money = f.Money();
    // Forty seconds are enough for a 30-second period and short enough that a second interstitial
    // does not come up.
    ASSERT_TRUE(f.h.StepUntil([&] { return f.Service().Playing().has_value(); }, 40, Second));
    EXPECT_EQ(f.Service().Playing()->kind, platform::AdKind::Interstitial);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 0);
    ASSERT_TRUE(WatchToTheEnd(f.h, *f.c));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(f.Money(), money + 20) << "a closed timer interstitial pays the timer reward";
}

TEST(AdsManager, InterstitialDuringTheFlagGameWaitsUntilTheGameEnds) {
    AdsFixture f(Remote{{"Ad_timer_sec_int", 30}});
    f.ads->EnableTimerAds(false);
    // One second past the period, so the interstitial falls due while timer ads are switched off
    // and is queued instead of shown.
    f.h.Step(31, Second);
    EXPECT_TRUE(f.ads->IsAdInQueue());
    EXPECT_FALSE(f.Service().Playing()) << "held back during the flag game";
    f.ads->EnableTimerAds(true);
    f.h.Step(4, Second);
    EXPECT_FALSE(f.Service().Playing()) << "the queued delay (5 s) has not run out";
    // Together with the four seconds before this makes six, just past the queued delay of five.
    f.h.Step(2, Second);
    ASSERT_TRUE(f.Service().Playing());
    EXPECT_EQ(f.Service().Playing()->kind, platform::AdKind::Interstitial);
    EXPECT_FALSE(f.ads->IsAdInQueue());
}

TEST(AdsManager, ARewardedVideoDropsTheQueuedInterstitial) {
    AdsFixture f(Remote{{"Ad_timer_sec_int", 30}});
    f.ads->EnableTimerAds(false);
    f.h.Step(31, Second);
    ASSERT_TRUE(f.ads->IsAdInQueue());
    f.requester.ShowAd();
    EXPECT_FALSE(f.ads->IsAdInQueue());
    ASSERT_TRUE(WatchToTheEnd(f.h, *f.c));
    f.ads->EnableTimerAds(true);
    // Ten seconds would outlast the five-second queued delay but not a new 30-second period, so an
    // ad playing now could only be the queued one.
    f.h.Step(10, Second);
    EXPECT_FALSE(f.Service().Playing()) << "nothing was left in the queue";
}

TEST(AdsManager, WithoutARewardedVideoTheInterstitialStandsInAndPaysTheRequesterNotMoney) {
    ServiceSettings services;
    // The service settings are passed in when the client is created, so they are changed before
    // the fixture is built.
    services.ads.rewardedAvailable = false;
    AdsFixture f(Remote{{"Ad_timer_sec_int", 600}}, services);
    f.h.Step(2, Second);  // the first interstitial loads
    const int money = f.Money();
    f.requester.ShowAd();
    ASSERT_TRUE(f.Service().Playing());
    EXPECT_EQ(f.Service().Playing()->kind, platform::AdKind::Interstitial);
    EXPECT_EQ(f.ads->AdsCounter(), 1) << "the stand-in counts";
    ASSERT_TRUE(WatchToTheEnd(f.h, *f.c));
    EXPECT_EQ(f.requester.shown, 1);
    // An interstitial started by the timer pays money; this one was requested, so its reward goes
    // to the requester alone.
    EXPECT_EQ(f.Money(), money);
}

TEST(AdsManager, AVideoClosedWithoutItsRewardIsPaidByTheNextInterstitial) {
    ServiceSettings services;
    // The video plays and closes but grants nothing, which leaves the requester waiting for a
    // later ad.
    services.ads.rewardedPays = false;
    AdsFixture f(Remote{{"Ad_timer_sec_int", 30}}, services);
    const int money = f.Money();
    f.requester.ShowAd();
    ASSERT_TRUE(WatchToTheEnd(f.h, *f.c));
    EXPECT_EQ(f.requester.shown, 0);
    EXPECT_TRUE(f.ads->IsRequesterWaiting());
    // The next ad is the one the 30-second timer starts; no second request is made.
    ASSERT_TRUE(f.h.StepUntil([&] { return f.Service().Playing().has_value(); }, 40, Second));
    ASSERT_TRUE(WatchToTheEnd(f.h, *f.c));
    EXPECT_EQ(f.requester.shown, 1) << "the waiting requester gets the interstitial's close";
    EXPECT_EQ(f.Money(), money) << "instead of the timer reward";
}

TEST(AdsManager, FailedInterstitialLoadsAreRequestedAgainAtOnce) {
    ServiceSettings services;
    services.ads.interstitialLoadFailures = 2;
    services.ads.rewardedAvailable = false;
    AdsFixture f(Remote{{"Ad_timer_sec_int", 600}}, services);
    EXPECT_FALSE(f.Service().IsInterstitialReady());
    // Four seconds leave time for three loads in a row, but not for a long pause after a failure.
    f.h.Step(4, Second);
    EXPECT_TRUE(f.Service().IsInterstitialReady()) << "two failures, then the third load fills";
}

TEST(AdsManager, NothingAvailableAndNoBannerEndsTheRequestWithoutReward) {
    ServiceSettings services;
    services.ads.rewardedAvailable = false;
    services.ads.interstitialFill = false;
    AdsFixture f(Remote{{"Ad_timer_sec_int", 600}}, services);
    f.h.Step(3, Second);
    f.requester.ShowAd();
    // Gives an ad that was merely late the time to appear, so the checks below do not pass too
    // early.
    f.h.Step(10, Second);
    EXPECT_FALSE(f.Service().Playing());
    EXPECT_EQ(f.ads->AdsCounter(), 0) << "nothing shown, nothing counted";
    EXPECT_EQ(f.requester.shown, 0);
}

// Guards against a reward delivered to a feature whose scene was unloaded while its video played.
TEST(AdsManager, ARequesterDestroyedDuringItsVideoIsNotCalled) {
    AdsFixture f;
    struct Requester final : engine::Component, IShowAd {
        // Points to a counter in the test, since the component itself is gone when the result is
        // read.
        int* shown = nullptr;
        void ShowAd() override {}
        void OnAdShown() override { ++*shown; }
    };
    int shown = 0;
    engine::GameObject& holder = f.c->App().CreateObject("Requester");
    auto& requester = holder.AddComponent<Requester>();
    requester.shown = &shown;
    f.ads->ShowRewardedVideo(requester);
    // Destroyed while its video is still playing. The manager was given a reference to this
    // component and has to notice that it no longer exists before paying.
    f.c->App().Destroy(holder);
    ASSERT_TRUE(WatchToTheEnd(f.h, *f.c));
    EXPECT_EQ(shown, 0);
}

// The remote settings arrive after the ads manager started: the timer restarts with their period.
TEST(AdsManager, LateRemoteSettingsRestartTheInterstitialTimer) {
    // Keeps the callback instead of answering, so the test decides when the settings arrive. It is
    // declared before the harness and therefore outlives the application that uses it.
    struct LateSource final : platform::IRemoteConfigSource {
        std::function<void(std::optional<nlohmann::json>)> answer;
        void Fetch(std::function<void(std::optional<nlohmann::json>)> done) override {
            answer = std::move(done);
        }
    } source;
    GameHarness h;
    auto& c = h.AddClient("c");
    // Set before the first frame, so that the fetch made on starting goes to this source.
    c.App().Services().Set<platform::IRemoteConfigSource>(&source);
    h.Step(2);
    AdsManager* ads = AdsManager::Instance(c.App());
    ASSERT_NE(ads, nullptr);
    // Well inside the authored 210 seconds, so the timer is running but has not fired when the
    // answer comes.
    h.Step(100, Second);
    EXPECT_FLOAT_EQ(ads->AdsShowDelay(), 210) << "the authored period until the settings arrive";
    ASSERT_TRUE(source.answer);
    source.answer(nlohmann::json{{"Ad_timer_sec_int", 45}, {"Instant_ads_limit", 3}});
    h.Step();
    EXPECT_FLOAT_EQ(ads->AdsShowDelay(), 45);
    // Without a restart the timer would still be counting down the old period, with about 110
    // seconds left. The tolerance of 1 allows for the frame just stepped.
    EXPECT_NEAR(ads->AdsTimer(), 45, 1) << "the timer restarts with the new period";
    EXPECT_EQ(ads->InstantAdsLimit(), 3);
    c.App().Services().Clear<platform::IRemoteConfigSource>(&source);
}

}  // namespace
}  // namespace game
