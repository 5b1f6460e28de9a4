/*
 * Checks the notice that shows a link's address when the system cannot open it. The fixture brings
 * a new player to the privacy panel, whose policy button is the link, and the fake device decides
 * whether opening fails at once, soon after or late. The last test calls the line-breaking
 * function directly, without a client.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/services/LinkOpener.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/LinkNotice.h"
#include "ui/MenuTestSteps.h"

namespace game {
namespace {

using namespace testing;

constexpr const char* Notice = "Global menu/LinkNotice/Window";
constexpr const char* PolicyButton = "Main menu/Privacy/PolicyButton";
constexpr const char* PolicyUrl = "https://socialgame.example/privacy";

// A player on the first start's privacy panel, whose policy button is a link.
struct PrivacyFixture {
    GameHarness h;
    HarnessClient* c = nullptr;

    // The language is chosen before the menus are stepped, so the texts are already in it when the
    // panel appears. The wait uses EXPECT because a fatal gtest assertion returns from its
    // function and cannot be used in a constructor.
    explicit PrivacyFixture(engine::SystemLanguage language = engine::SystemLanguage::English) {
        c = &h.AddClient("c");
        LocalizationManager::Of(c->App()).SetLanguageChoice(language);
        EXPECT_TRUE(h.StepUntil([&] { return Shown(*c, "Main menu/Privacy"); }));
    }
};

TEST(LinkNotice, ALinkTheSystemRefusesShowsItsAddressInThePlayersLanguageUntilBack) {
    struct Case {
        engine::SystemLanguage language;
        const char* title;
        const char* back;
    };
    const Case cases[] = {
        {engine::SystemLanguage::English, "The link could not be opened", "Back"},
        {engine::SystemLanguage::Russian, "Не удалось открыть ссылку", "Назад"},
        {engine::SystemLanguage::Portuguese, "Não foi possível abrir o link", "Voltar"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title);
        // A fresh client for each language keeps one case's choice and open notice out of the
        // next.
        PrivacyFixture f(k.language);
        // The device refuses the link straight away, so the notice is due without another frame.
        f.c->device->openUrlResult = false;
        EXPECT_FALSE(ObjectShown(*f.c, Notice));
        ASSERT_TRUE(Press(*f.c, PolicyButton));
        ASSERT_TRUE(ObjectShown(*f.c, Notice)) << "shown in the frame of the click";
        EXPECT_EQ(TextAt(*f.c, std::string(Notice) + "/Title"), k.title);
        EXPECT_EQ(TextAt(*f.c, std::string(Notice) + "/Address"), PolicyUrl);
        EXPECT_EQ(TextAt(*f.c, std::string(Notice) + "/BackButton/Caption"), k.back);
        f.h.Step();
        ASSERT_TRUE(Press(*f.c, std::string(Notice) + "/BackButton"));
        EXPECT_FALSE(ObjectShown(*f.c, Notice));
        EXPECT_TRUE(Shown(*f.c, "Main menu/Privacy")) << "back where the player clicked";
    }
}

TEST(LinkNotice, AnOpenerThatFailsSoonAfterTheClickShowsTheNoticeOneThatFailsLateIsOnlyLogged) {
    PrivacyFixture f;
    ASSERT_TRUE(Press(*f.c, PolicyButton));
    // Half a second at 60 frames a second, still within the time in which a failure is shown.
    f.h.Step(30);
    EXPECT_FALSE(ObjectShown(*f.c, Notice)) << "the opener is still running";
    // The device now reports the link as failed although the click itself succeeded; the next step
    // picks this up.
    f.c->device->failedLinks = {PolicyUrl};
    f.h.Step();
    ASSERT_TRUE(ObjectShown(*f.c, Notice));
    EXPECT_EQ(TextAt(*f.c, std::string(Notice) + "/Address"), PolicyUrl);
    // Closed by hand, so that the check at the end can only see a notice opened by the second
    // click.
    ASSERT_TRUE(Press(*f.c, std::string(Notice) + "/BackButton"));

    ASSERT_TRUE(Press(*f.c, PolicyButton));
    // Waits one second longer than the limit, so the failure reported next comes too late to be
    // shown.
    f.h.Step(static_cast<int>(LinkOpener::FailureShownWithinSeconds * 60) + 60);
    f.c->device->failedLinks = {PolicyUrl};
    f.h.Step();
    EXPECT_FALSE(ObjectShown(*f.c, Notice)) << "the player has long moved on";
    EXPECT_TRUE(f.c->App().GetLog().Contains("The opener of the link " + std::string(PolicyUrl)));
}

TEST(LinkNotice, ALongAddressIsBrokenIntoLinesAfterItsSeparatorsNeverInsideACharacter) {
    struct Case {
        const char* url;
        const char* shown;
    };
    // With a limit of 24, the second address breaks after the slash at 22, then after the question
    // mark, since "apps/social-game?ref=banner" would take 27. The third has no separator after
    // its scheme, and a hyphen does not count as one, so it is cut at exactly 24. In the last, 9
    // bytes and seven two-byte letters make 23; an eighth would end at 25, so the line stops at
    // 23.
    const Case cases[] = {
        {"https://a.example/short", "https://a.example/short"},
        {"https://store.example/apps/social-game?ref=banner",
         "https://store.example/\napps/social-game?\nref=banner"},
        {"https://nobreaksinhere-at-all-long", "https://nobreaksinhere-a\nt-all-long"},
        {"https://xéééééééééééé", "https://xééééééé\nééééé"},  // an odd byte count before the line's end
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.url);
        EXPECT_EQ(AddressInLines(k.url, 24), k.shown);
    }
}

}  // namespace
}  // namespace game
