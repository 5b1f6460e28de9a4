/*
 * Fetches remote settings over HTTP from a loopback server and checks which values AdsManager ends
 * up with. Each test sets the server's answer before it adds a client, waits until
 * RemoteSettingsManager reports ready, and steps once more before it reads the values. A good
 * answer leaves a cache file in the client's data folder, and later clients given the same folder
 * fall back on it when their own fetch fails. With no such file the built-in values stay.
 */
#include <gtest/gtest.h>

#include "LoopbackSteps.h"
#include "game/services/AdsManager.h"
#include "game/services/RemoteSettingsManager.h"
#include "platform/remote/HttpRemoteConfig.h"
#include "support/LoopbackHttpServer.h"

namespace game {
namespace {

using namespace testing;

struct ConfigServer {
    testsupport::LoopbackHttpServer server;
    int status = 200;
    std::string body = R"({"Ad_timer_sec_int": 45, "Instant_ads_limit": 3, "Ad_on_location_start": true})";

    ConfigServer() {
        // The handler reads status and body at request time through this, so a test can change the
        // answer between two clients. For the same reason the struct must stay where it was built
        // while the server runs.
        server.Server().Get("/config", [this](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
        server.Start();
    }
};

HarnessClient& AddClient(GameHarness& h, const std::string& name, const std::string& url,
                         const std::filesystem::path& dataDir = {}) {
    ClientSetup setup;
    setup.services.remoteConfigUrl = url;
    setup.dataDir = dataDir;
    return h.AddClient(name, setup);
}

bool SettingsTaken(HarnessClient& c) {
    // Turns true after a failed fetch as well: it says that the settings are settled, not that the
    // server's answer was used.
    return RemoteSettingsManager::Of(c.App()).IsConfigsReady();
}

TEST(RemoteSettingsOverHttp, AFetchedAnswerIsKeptAndAnswersForALaterFailedFetch) {
    ConfigServer config;
    GameHarness h;
    auto& first = AddClient(h, "first", config.server.Url("/config"));
    ASSERT_TRUE(StepUntilAnswered(h, [&] { return SettingsTaken(first); }));
    h.Step();
    EXPECT_FLOAT_EQ(AdsManager::Instance(first.App())->AdsShowDelay(), 45);
    EXPECT_TRUE(std::filesystem::exists(first.dataDir / platform::HttpRemoteConfig::CacheFileName));

    struct Case {
        const char* name;
        int status;
        std::string body;
    };
    // The 500 case carries a valid JSON object, so its status alone has to make it fail. The other
    // two answer 200 and must fail on the body; "[1]" parses, but is not an object.
    const Case failures[] = {
        {"server error", 500, "{}"}, {"not JSON", 200, "<html>"}, {"not an object", 200, "[1]"}};
    for (const Case& failure : failures) {
        SCOPED_TRACE(failure.name);
        config.status = failure.status;
        config.body = failure.body;
        auto& later =
            AddClient(h, std::string("later ") + failure.name, config.server.Url("/config"), first.dataDir);
        ASSERT_TRUE(StepUntilAnswered(h, [&] { return SettingsTaken(later); }));
        h.Step();
        EXPECT_FLOAT_EQ(AdsManager::Instance(later.App())->AdsShowDelay(), 45) << "the kept copy wins";
        EXPECT_EQ(AdsManager::Instance(later.App())->InstantAdsLimit(), 3);
        EXPECT_TRUE(later.App().GetLog().Contains("using the copy kept from an earlier start"));
        h.RemoveClient(later);
    }
}

TEST(RemoteSettingsOverHttp, AFailedFetchWithoutACopyKeepsTheBuiltInValues) {
    ConfigServer config;
    // The body is still the good default with 45 and 3, so reading 210 and 4 below also shows that
    // the body of a failed answer is ignored.
    config.status = 503;
    GameHarness h;
    auto& c = AddClient(h, "c", config.server.Url("/config"));
    ASSERT_TRUE(StepUntilAnswered(h, [&] { return SettingsTaken(c); }));
    h.Step();
    EXPECT_FLOAT_EQ(AdsManager::Instance(c.App())->AdsShowDelay(), 210);
    EXPECT_EQ(AdsManager::Instance(c.App())->InstantAdsLimit(), 4);
    EXPECT_TRUE(c.App().GetLog().Contains("using the built-in values"));
}

}  // namespace
}  // namespace game
