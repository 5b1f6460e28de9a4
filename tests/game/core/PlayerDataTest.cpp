/*
 * Tests the player's profile, which keeps its values in the application's preferences and
 * announces changes of money, experience and level through events. Tests call setters, then read
 * the profile, the raw preference keys, or both after app.Restart, which shows what had really
 * reached the file. The central rule is levelling: assigning experience at or above the
 * requirement raises the level, carries the remainder over and fires the events in a fixed nested
 * order. The requirement is 600 at level 0 and grows by 600 with each level.
 */
#include "game/core/PlayerData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StoreTestApp.h"
#include "game/core/IGainEffects.h"

namespace game {
namespace {

using testing::StoreTestApp;

// Counts calls in place of the overlay menu's coin effect. The profile finds it through the
// application's services.
struct CountingEffects final : IGainEffects {
    int coinEffects = 0;
    void ShowCoinsAddEffect() override { ++coinEffects; }
};

TEST(PlayerData, FreshInstallReadsDefaultsWithoutWritingKeys) {
    StoreTestApp app;
    const PlayerData& profile = PlayerData::Of(*app);
    EXPECT_EQ(profile.Money(), 600);
    EXPECT_EQ(profile.Level(), 0);
    EXPECT_EQ(profile.Experience(), 0);
    EXPECT_EQ(profile.PlayerName(), "Anonymous");
    EXPECT_EQ(profile.PrePortalLocation(), 1);
    EXPECT_FLOAT_EQ(profile.LookSenseMulti(), 1.0f);
    EXPECT_TRUE(profile.IsFirstLoad());
    EXPECT_FALSE(profile.IsPrivacyPolicyAccepted());
    EXPECT_FALSE(profile.IsGuidSet());
    EXPECT_FALSE(profile.IsPlayerNameSet());
    EXPECT_FALSE(profile.IsShopOpened());
    EXPECT_FALSE(profile.IsWaitingForRatePanel());
    EXPECT_EQ(profile.GUID(), "");
    EXPECT_EQ(profile.CharacterIndex(), 0);
    EXPECT_EQ(profile.Lootboxes(), 0);
    EXPECT_EQ(profile.CurrentLevelExp(), 600);
    EXPECT_FLOAT_EQ(profile.LevelProgress(), 0.0f);
    // Reading a default must not store it. HasKey can then tell a value the player set from one
    // never written.
    for (const char* key : {"Money", "ExpLevel", "IsFirstLoad", "PlayerName", "PrePortalLocation"}) {
        EXPECT_FALSE(app->Prefs().HasKey(key)) << key << " is written only by its setter";
    }
    EXPECT_EQ(&PlayerData::Of(*app), &profile) << "one profile per application";
}

TEST(PlayerData, SettersWriteTheirKeysAndSaveAtOnce) {
    StoreTestApp app;
    PlayerData& profile = PlayerData::Of(*app);
    profile.SetIsFirstLoad(false);
    profile.SetIsPrivacyPolicyAccepted(true);
    profile.SetIsGuidSet(true);
    profile.SetGUID("user-7");
    profile.SetCharacterIndex(12);
    profile.SetPlayerName("Lucky Fox");
    profile.SetIsPlayerNameSet(true);
    profile.SetLookSenseMulti(1.75f);
    profile.SetIsShopOpened(true);
    profile.SetIsWaitingForRatePanel(true);
    profile.SetPrePortalLocation(4);
    profile.SetMoney(1234);

    app.Restart();  // nothing is cached: a second run reads the same file
    // Read through the application again, and the profile below is fetched anew, because the
    // earlier reference was obtained before the restart.
    const auto& prefs = app->Prefs();
    struct IntKey {
        const char* key;
        int value;
    };
    for (const auto& [key, value] :
         {IntKey{"IsFirstLoad", 0}, IntKey{"PrivacyAccepted", 1}, IntKey{"GuidSet", 1}, IntKey{"CharId", 12},
          IntKey{"NameSet", 1}, IntKey{"ShopOpened", 1}, IntKey{"IsWaitingForRatePanel", 1},
          IntKey{"PrePortalLocation", 4}, IntKey{"Money", 1234}}) {
        // The fallback of -99 equals none of the expected values, so a key that was never saved
        // cannot pass by accident.
        EXPECT_EQ(prefs.GetInt(key, -99), value) << key;
    }
    EXPECT_EQ(prefs.GetString("GUID"), "user-7");
    EXPECT_EQ(prefs.GetString("PlayerName"), "Lucky Fox");
    EXPECT_FLOAT_EQ(prefs.GetFloat("LookSenseMulti"), 1.75f);
    EXPECT_EQ(PlayerData::Of(*app).PlayerName(), "Lucky Fox");
}

TEST(PlayerData, BlankNicknameIsStoredAsAnonymous) {
    // Guards against an applied empty name field leaving the player with no title at all.
    StoreTestApp app;
    PlayerData& profile = PlayerData::Of(*app);
    for (const char* blank : {"", "   ", " \t "}) {
        SCOPED_TRACE(std::string("'") + blank + "'");
        // A real name is stored first, so the "Anonymous" found afterwards must have been written
        // by the blank assignment and cannot be a leftover.
        profile.SetPlayerName("Lucky Fox");
        profile.SetPlayerName(blank);
        EXPECT_EQ(app->Prefs().GetString("PlayerName"), "Anonymous");
    }
}

TEST(PlayerData, BooleanIsTrueOnlyForStoredOne) {
    StoreTestApp app;
    // Any number other than 1 reads as false, including 2. The zero for IsFirstLoad matters
    // because that flag is true when its key is absent.
    app->Prefs().SetInt("PrivacyAccepted", 2);
    app->Prefs().SetInt("IsFirstLoad", 0);
    EXPECT_FALSE(PlayerData::Of(*app).IsPrivacyPolicyAccepted());
    EXPECT_FALSE(PlayerData::Of(*app).IsFirstLoad());
}

// The worked example: 1300 at level 0 ends at level 2 with 100, events interleaved as nested
// assignments fire them.
TEST(PlayerData, ExperienceSpanningTwoLevelsFiresEventsInNestedOrder) {
    StoreTestApp app;
    PlayerData& profile = PlayerData::Of(*app);
    profile.SetIsShopOpened(true);
    std::vector<std::string> fired;
    std::vector<float> progress;
    bool shopFlagSeenByLevelHandler = false;
    auto onLevel = profile.LevelChangedEvent.Subscribe([&] {
        fired.push_back("level " + std::to_string(profile.Level()));
        // Accumulated with or, so a later level event that finds the flag already cleared does not
        // undo an earlier sighting.
        shopFlagSeenByLevelHandler = shopFlagSeenByLevelHandler || profile.IsShopOpened();
    });
    auto onExp = profile.ExpChangedEvent.Subscribe([&](float p) {
        fired.push_back("exp");
        progress.push_back(p);
    });

    // Traced: 1300 - 600 - 600 leaves 100 and two level steps. The remainder is stored before the
    // level rises, so the first experience event reports 100 / 600 while the level is still 0.
    // Each level change is then followed by another experience event against the new requirement,
    // 100 / 1200 and 100 / 1800.
    profile.SetExperience(1300);

    EXPECT_EQ(fired, (std::vector<std::string>{"exp", "level 1", "exp", "level 2", "exp"}));
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_FLOAT_EQ(progress[0], 100.0f / 600.0f);
    EXPECT_FLOAT_EQ(progress[1], 100.0f / 1200.0f);
    EXPECT_FLOAT_EQ(progress[2], 100.0f / 1800.0f);
    EXPECT_EQ(profile.Level(), 2);
    EXPECT_EQ(profile.Experience(), 100);
    EXPECT_TRUE(shopFlagSeenByLevelHandler) << "the shop flag is cleared after the level event";
    EXPECT_FALSE(profile.IsShopOpened());
    app.Restart();
    EXPECT_EQ(PlayerData::Of(*app).Level(), 2);
    EXPECT_EQ(PlayerData::Of(*app).Experience(), 100);
}

TEST(PlayerData, LevelUpRuleUsesTheStartingLevelsRequirement) {
    // The cases give the level before, the experience assigned, and the level, remainder and
    // number of level events expected afterwards.
    struct Case {
        const char* name;
        int startLevel;
        int assigned;
        int endLevel;
        int endExperience;
        int levelEvents;
    };
    // Each step costs the requirement of the level held at the start, not of the levels passed on
    // the way. From level 1, 5000 is split by 1200 into four steps, 4800, with 200 left over,
    // ending at level 5. Charging 1200, then 1800, would stop at level 3 with 2000. Reaching the
    // requirement exactly is enough, so 600 at level 0 leaves 0, while 599 raises nothing.
    const Case cases[] = {
        {"exactly the requirement", 0, 600, 1, 0, 1},    {"one short", 0, 599, 0, 599, 0},
        {"exactly at a higher level", 3, 2400, 4, 0, 1}, {"four steps of level 1", 1, 5000, 5, 200, 4},
        {"negative amount", 2, -50, 2, -50, 0},          {"zero", 1, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreTestApp app;
        PlayerData& profile = PlayerData::Of(*app);
        // Written straight to the preferences, after the profile was obtained: the profile must
        // read the level from there on each use, and no level event is involved in the setup.
        app->Prefs().SetInt("ExpLevel", c.startLevel);
        int levelEvents = 0;
        int expEvents = 0;
        auto onLevel = profile.LevelChangedEvent.Subscribe([&] { ++levelEvents; });
        auto onExp = profile.ExpChangedEvent.Subscribe([&](float) { ++expEvents; });
        profile.SetExperience(c.assigned);
        EXPECT_EQ(profile.Level(), c.endLevel);
        EXPECT_EQ(profile.Experience(), c.endExperience);
        EXPECT_EQ(levelEvents, c.levelEvents);
        // There is one experience event for the assignment itself and one more for each level
        // gained, so even an assignment that raises nothing fires once.
        EXPECT_EQ(expEvents, c.levelEvents + 1);
        // A negative amount is stored as it is, so its progress is not held to the range from 0 up
        // to 1.
        if (c.assigned >= 0) {
            EXPECT_LT(profile.LevelProgress(), 1.0f);
            EXPECT_GE(profile.LevelProgress(), 0.0f);
        }
    }
}

TEST(PlayerData, ForcedLevelUpFromTheExperienceBar) {
    StoreTestApp app;
    PlayerData& profile = PlayerData::Of(*app);
    profile.SetLevel(4);
    // Assigning exactly the current requirement is the way to force one level up: nothing is left
    // over, so the bar starts empty at level 5.
    profile.SetExperience(profile.CurrentLevelExp());
    EXPECT_EQ(profile.Level(), 5);
    EXPECT_EQ(profile.Experience(), 0);
    EXPECT_FLOAT_EQ(profile.LevelProgress(), 0.0f);
}

// Guards against a stored negative level, whose requirement of zero or less made the rule loop.
TEST(PlayerData, StoredNegativeLevelRaisesNothing) {
    StoreTestApp app;
    PlayerData& profile = PlayerData::Of(*app);
    // By the formula 600 * (level + 1), level -1 requires 0 and level -5 requires -2400.
    // Subtracting either would never bring 50 below the requirement, so the level must stay put.
    // Progress must read 0 rather than 50 divided by zero or by a negative number.
    for (int level : {-1, -5}) {
        app->Prefs().SetInt("ExpLevel", level);
        profile.SetExperience(50);
        EXPECT_EQ(profile.Level(), level);
        EXPECT_EQ(profile.Experience(), 50);
        EXPECT_FLOAT_EQ(profile.LevelProgress(), 0.0f);
    }
}

TEST(PlayerData, LevelChangeClearsTheShopFlag) {
    StoreTestApp app;
    PlayerData& profile = PlayerData::Of(*app);
    profile.SetIsShopOpened(true);
    int levelEvents = 0;
    auto onLevel = profile.LevelChangedEvent.Subscribe([&] { ++levelEvents; });
    profile.SetLevel(profile.Level());  // even an unchanged level
    EXPECT_EQ(levelEvents, 1);
    EXPECT_FALSE(profile.IsShopOpened());
    app.Restart();
    // The fallback of -1 tells a saved 0 from a missing key, so the clearing itself must have
    // reached the file.
    EXPECT_EQ(app->Prefs().GetInt("ShopOpened", -1), 0);
}

TEST(PlayerData, LootboxesAreWrittenButNotSaved) {
    StoreTestApp app;
    // The value goes into the preferences held in memory, where the next line can read it, but the
    // restart reads the file, which was not written.
    PlayerData::Of(*app).SetLootboxes(3);
    EXPECT_EQ(PlayerData::Of(*app).Lootboxes(), 3);
    app.Restart();
    EXPECT_EQ(PlayerData::Of(*app).Lootboxes(), 0) << "lost without another save";

    PlayerData::Of(*app).SetLootboxes(3);
    // Saving writes the preferences as a whole, so the money's save takes the pending lootboxes
    // along.
    PlayerData::Of(*app).SetMoney(10);
    app.Restart();
    EXPECT_EQ(PlayerData::Of(*app).Lootboxes(), 3) << "carried by the next save";
}

TEST(PlayerData, CoinEffectOnlyWhenMoneyRises) {
    StoreTestApp app;
    PlayerData& profile = PlayerData::Of(*app);
    int moneyEvents = 0;
    auto onMoney = profile.MoneyChangedEvent.Subscribe([&] { ++moneyEvents; });

    profile.SetMoney(700);  // no overlay menu yet: no effect, no failure
    EXPECT_EQ(moneyEvents, 1);

    CountingEffects effects;
    // Registered after the first assignment, to show that the profile looks the service up when
    // money changes and manages without one.
    app->Services().Set<IGainEffects>(&effects);
    profile.SetMoney(700);
    EXPECT_EQ(effects.coinEffects, 0) << "same value";
    profile.SetMoney(650);
    EXPECT_EQ(effects.coinEffects, 0) << "lowered";
    profile.SetMoney(651);
    EXPECT_EQ(effects.coinEffects, 1) << "raised";
    // The four are 700, 700 again, 650 and 651. The event fires on assignment, while the effect
    // depends on the new value being higher than the old.
    EXPECT_EQ(moneyEvents, 4) << "every assignment fires";
    EXPECT_EQ(profile.Money(), 651);
    profile.SetMoney(-20);  // no bound is applied
    EXPECT_EQ(profile.Money(), -20);
    // The counter is declared after the application and so is destroyed before it; clearing the
    // service keeps the application from holding a pointer to a dead object.
    app->Services().Clear<IGainEffects>(&effects);
}

TEST(PlayerData, MoneyEventSeesTheSavedValue) {
    StoreTestApp app;
    PlayerData& profile = PlayerData::Of(*app);
    std::string savedDuringEvent;
    // Reads the file from disk inside the handler, since the preferences in memory would show the
    // new amount even if the save came after the event. An unreadable file gives empty text, in
    // which the amount is not found.
    auto onMoney = profile.MoneyChangedEvent.Subscribe(
        [&] { savedDuringEvent = engine::ReadWholeFile(app->Prefs().FilePath()).value_or(""); });
    profile.SetMoney(4321);
    EXPECT_NE(savedDuringEvent.find("4321"), std::string::npos);
}

}  // namespace
}  // namespace game
