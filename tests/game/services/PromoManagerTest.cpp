/*
 * Checks the promo banner that takes the place of an advertisement when none can be shown. A
 * loopback server hands out a tiny picture and records which path was asked for, while a harness
 * client runs the game with both kinds of advertisement switched off. The tests wait in real time
 * for the download, then show the banner through an advertisement request or directly. They follow
 * it to its close control or to the store link.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "AdsTestSteps.h"
#include "LoopbackSteps.h"
#include "engine/ui/Image.h"
#include "game/services/PromoManager.h"
#include "support/LoopbackHttpServer.h"

namespace game {
namespace {

using namespace testing;

// A 2x2 24-bit BMP, the smallest picture file stb reads that a test can write by hand.
std::string TinyBmp() {
    std::string bmp = {'B', 'M'};
    // Writes the low byte first, as BMP requires: 70 becomes 46 00 00 00 in hex.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bmp.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    auto put16 = [&](std::uint16_t v) {
        bmp.push_back(static_cast<char>(v & 0xff));
        bmp.push_back(static_cast<char>(v >> 8));
    };
    // The file size: 54 bytes of headers (14 for the file and 40 for the picture) and 16 of
    // pixels. Each row has two pixels of three bytes, padded from 6 to 8 because BMP rows end on a
    // multiple of four.
    put32(54 + 16);
    put32(0);
    put32(54);
    put32(40);
    put32(2);
    put32(2);
    put16(1);
    put16(24);
    put32(0);
    put32(16);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int row = 0; row < 2; ++row) {
        // BMP stores blue, green, red, so 00 00 ff is a red pixel. The length is given because the
        // text contains zero bytes, at which a plain literal would end. Both rows are equal, so
        // the bottom-up row order does not matter.
        bmp += std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8);  // red, green, padding
    }
    return bmp;
}

// Answers any ".bmp" path with the same picture, so the path is what tells the languages apart.
// Requests are handled on the server's thread while the test reads the list, hence the mutex
// around both.
struct PictureServer {
    testsupport::LoopbackHttpServer server;
    std::mutex mutex;
    std::vector<std::string> asked;

    PictureServer() {
        server.Server().Get(R"(/(\w+)\.bmp)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            asked.push_back(req.path);
            res.set_content(TinyBmp(), "image/bmp");
        });
        server.Start();
    }
    // Returns a copy made under the lock, so the caller can inspect it while requests still
    // arrive.
    std::vector<std::string> Asked() {
        std::lock_guard lock(mutex);
        return asked;
    }
};

struct PromoFixture {
    // Declared before the harness and therefore destroyed after it, so the server outlives the
    // client that downloads from it.
    PictureServer pictures;
    GameHarness h;
    HarnessClient* c = nullptr;
    PromoManager* promo = nullptr;
    CountingRequester requester;

    explicit PromoFixture(engine::SystemLanguage language = engine::SystemLanguage::English,
                          bool reachable = true, const std::string& chosenLanguage = "") {
        ClientSetup setup;
        setup.networkReachable = reachable;
        // With neither kind of advertisement available, a request for one has to fall back to the
        // banner.
        setup.services.ads.rewardedAvailable = false;
        setup.services.ads.interstitialFill = false;
        setup.services.promo = {"https://store.example/app", pictures.server.Url("/ru.bmp"),
                                pictures.server.Url("/other.bmp")};
        c = &h.AddClient("c", setup);
        // The device language and the stored choice are set before the first frame, so they are in
        // place before the picture is chosen.
        c->device->language = language;
        c->App().Prefs().SetString("Language", chosenLanguage);
        h.Step();
        promo = PromoManager::Instance(c->App());
        requester.ads = AdsManager::Instance(c->App());
    }
    bool PictureReady() {
        return StepUntilAnswered(h, [&] { return promo->IsPromoReady(); });
    }
};

TEST(PromoManager, ThePictureFollowsTheLanguageOfTheTexts) {
    struct Case {
        engine::SystemLanguage device;
        const char* chosen;  // in the settings; empty follows the device
        const char* path;
    };
    // The first two cases follow the device. The last two store a choice that contradicts it, once
    // in each direction, and the choice must win.
    for (const Case& c : {Case{engine::SystemLanguage::Russian, "", "/ru.bmp"},
                          Case{engine::SystemLanguage::Portuguese, "", "/other.bmp"},
                          Case{engine::SystemLanguage::English, "Russian", "/ru.bmp"},
                          Case{engine::SystemLanguage::Russian, "English", "/other.bmp"}}) {
        SCOPED_TRACE(std::string(c.chosen) + c.path);
        const char* path = c.path;
        PromoFixture f(c.device, true, c.chosen);
        ASSERT_NE(f.promo, nullptr);
        ASSERT_TRUE(f.PictureReady());
        // Comparing the whole list also proves that the other language's picture was not
        // downloaded.
        EXPECT_EQ(f.pictures.Asked(), std::vector<std::string>{path});
        auto* picture = engine::FindWidget<engine::Image>(f.c->App(), "Global menu/Promo/Panel/Picture");
        ASSERT_TRUE(picture && picture->picture);
        EXPECT_EQ(picture->picture->width, 2);
        EXPECT_EQ(picture->picture->rgba[0], 0xff) << "the first pixel is red";
    }
}

TEST(PromoManager, StandsInForAMissingAdvertisementAndItsCloseControlPaysAfterThreeSeconds) {
    PromoFixture f;
    ASSERT_TRUE(f.PictureReady());
    f.requester.ShowAd();
    ASSERT_TRUE(ObjectShown(*f.c, "Global menu/Promo/Panel"));
    EXPECT_FALSE(ObjectShown(*f.c, "Global menu/Promo/Panel/CloseButton"));
    f.h.Step(170);  // 2.8 s
    EXPECT_FALSE(ObjectShown(*f.c, "Global menu/Promo/Panel/CloseButton"));
    // The two waits add up to 185 frames, about 3.1 seconds at 60 frames per second, so the
    // control must appear between frames 170 and 185.
    f.h.Step(15);
    ASSERT_TRUE(ObjectShown(*f.c, "Global menu/Promo/Panel/CloseButton"));
    ASSERT_TRUE(Press(*f.c, "Global menu/Promo/Panel/CloseButton"));
    EXPECT_FALSE(ObjectShown(*f.c, "Global menu/Promo/Panel"));
    EXPECT_EQ(f.requester.shown, 1) << "closing the banner grants the reward";
    EXPECT_EQ(f.requester.ads->AdsCounter(), 0) << "the banner does not count";
}

TEST(PromoManager, TappingThePictureOpensTheStoreAndClosesAtOnce) {
    PromoFixture f;
    ASSERT_TRUE(f.PictureReady());
    int closes = 0;
    auto closed = f.promo->PromoCloseEvent.Subscribe([&] { ++closes; });
    // The banner is shown directly and not through the requester, so this test looks only at the
    // link and the close event.
    f.promo->ShowPromo();
    ASSERT_TRUE(Press(*f.c, "Global menu/Promo/Panel/Picture"));
    EXPECT_EQ(f.c->device->lastOpenedUrl, "https://store.example/app");
    EXPECT_FALSE(f.promo->IsPromoActive());
    EXPECT_EQ(closes, 1);
}

TEST(PromoManager, WithoutItsPictureTheBannerShowsNothingAndLoadsAgain) {
    PromoFixture offline(engine::SystemLanguage::English, false);
    offline.h.Step(30);
    EXPECT_FALSE(offline.promo->IsPromoReady()) << "nothing is downloaded without a network";
    offline.promo->ShowPromo();
    EXPECT_FALSE(offline.promo->IsPromoActive());
    // The network comes back, but the first request finds no picture yet. It ends at once without
    // a reward and only sets the download going.
    offline.c->device->networkReachable = true;
    offline.requester.ShowAd();
    EXPECT_FALSE(offline.promo->IsPromoActive()) << "a request ends without reward while the picture loads";
    EXPECT_EQ(offline.requester.shown, 0);
    ASSERT_TRUE(offline.PictureReady()) << "the request started the download";
    // A single request in total means that neither the frames offline nor the attempt to show the
    // banner reached the server.
    EXPECT_EQ(offline.pictures.Asked().size(), 1u);
}

}  // namespace
}  // namespace game
