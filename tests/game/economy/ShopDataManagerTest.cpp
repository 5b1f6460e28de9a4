/*
 * Runs the shop's ownership store against real files in a scratch folder. ShopApp writes the two
 * default ownership files and the catalogue as resources, and the first Shop() call then loads or
 * creates the saved copies in the data folder. Tests change ownership through the manager and
 * compare the saved text exactly, along with the ranked lists it returns. Anything a test wants
 * found at load, such as an earlier save or a damaged resource, has to be in place before that
 * first Shop() call.
 */
#include "game/economy/ShopDataManager.h"

#include <gtest/gtest.h>

#include "engine/core/Files.h"

#include <string>
#include <vector>

#include "core/StoreTestApp.h"

namespace game {
namespace {

using testing::StoreTestApp;

// Defaults written with white space, so a test can tell the untouched default from a save.
constexpr const char* CharDefault =
    "{\"ItemStates\": [{\"Id\": 0, \"IsBought\": true, \"BoughtRank\": 1}]}\n";
constexpr const char* LocationDefault =
    "{\"ItemStates\": [{\"Id\": 1, \"IsBought\": true, \"BoughtRank\": 1}]}\n";
// The rows are out of id and price order, so a sorted result cannot pass for catalogue order. Ids
// 39 and 41 share level 5 with 7 and 8: a filter on level alone would give 7, 39, 8, 41. Location
// 40 does the same for level 2.
constexpr const char* Catalogue = R"({
  "Characters": [
    {"Id": 0, "Price": 0, "RequiredLevel": 0, "Icon": "A"},
    {"Id": 7, "Price": 900, "RequiredLevel": 5, "Icon": "B"},
    {"Id": 39, "Price": 100, "RequiredLevel": 5, "Icon": "R39"},
    {"Id": 8, "Price": 500, "RequiredLevel": 5, "Icon": "C"},
    {"Id": 41, "Price": 100, "RequiredLevel": 5, "Icon": "R41"},
    {"Id": 9, "Price": 500, "RequiredLevel": 6, "Icon": "D"}
  ],
  "Locations": [
    {"Id": 1, "Price": 0, "RequiredLevel": 0, "Icon": "L1"},
    {"Id": 40, "Price": 10, "RequiredLevel": 2, "Icon": "L40"},
    {"Id": 2, "Price": 300, "RequiredLevel": 2, "Icon": "L2"}
  ]
})";

// An application over a content folder of its own holding the three shop resources.
struct ShopApp : StoreTestApp {
    // Only writes resources and creates no manager, so a test may still replace a resource or
    // plant a saved file after construction.
    explicit ShopApp(const std::string& charDefault = CharDefault,
                     const std::string& locDefault = LocationDefault) {
        Write(ScratchDir() / "resources" / "CharStatesData.txt", charDefault);
        Write(ScratchDir() / "resources" / "LocationStatesData.txt", locDefault);
        Write(ScratchDir() / "resources" / "Shop data.txt", Catalogue);
        UseContent(ScratchDir());
    }
    // The first call in a run is the one that puts the ownership files into the data folder; later
    // calls find them there.
    ShopDataManager& Shop() { return ShopDataManager::Of(*app); }
};

// Keeps the order of the items, so one comparison checks both which items were chosen and how they
// were arranged.
std::vector<int> Ids(const std::vector<ShopItemData>& items) {
    std::vector<int> ids;
    for (const auto& i : items) {
        ids.push_back(i.Id);
    }
    return ids;
}

TEST(ShopDataManager, FirstStartCopiesTheDefaultsByteForByte) {
    ShopApp app;
    // Has to come before Shop(), which creates the file.
    EXPECT_FALSE(std::filesystem::exists(app.DataFile("CharStatesData.txt")));
    ShopDataManager& shop = app.Shop();
    EXPECT_EQ(app.ReadData("CharStatesData.txt"), CharDefault);
    EXPECT_EQ(app.ReadData("LocationStatesData.txt"), LocationDefault);
    EXPECT_TRUE(shop.IsCharBought(0));
    EXPECT_TRUE(shop.IsLocationBought(1));
    EXPECT_FALSE(shop.IsLocationBought(2));
    EXPECT_FALSE(shop.GetCharState(5).has_value());
    // Characters() returns the raw catalogue: the six rows include the reserved 39 and 41, which
    // the level lists leave out.
    EXPECT_EQ(shop.GetShopData().Characters().size(), 6u);
    EXPECT_TRUE(app->GetLog().Errors().empty());
}

TEST(ShopDataManager, ShippedContentDefaultsAreCopiedUnchanged) {
    StoreTestApp app;  // the real content folder
    ShopDataManager& shop = ShopDataManager::Of(*app);
    for (const char* name : {"CharStatesData", "LocationStatesData"}) {
        // A resource that cannot be read compares as "?", so it cannot pass for an empty file.
        EXPECT_EQ(app.ReadData(std::string(name) + ".txt"), app->Content().TextResource(name).value_or("?"))
            << name;
    }
    EXPECT_FALSE(shop.GetAvailableLocationsList().empty()) << "at least one location is owned from the start";
    EXPECT_TRUE(app->GetLog().Errors().empty());
}

TEST(ShopDataManager, OwnedItemAgainWritesNothingButLocationsStillNotify) {
    ShopApp app;
    ShopDataManager& shop = app.Shop();
    int notices = 0;
    // The callback writes to the counter by reference, so the counter is declared first and
    // outlives the handle.
    auto onChange = shop.LocationDataChangedEvent.Subscribe([&] { ++notices; });
    shop.AddCharItemState(0);
    shop.AddLocationItemState(1);
    // The single notice comes from the location call; a notice from the character call as well
    // would make it 2.
    EXPECT_EQ(notices, 1);
    // A save would write compact JSON, so the surviving spaces and final newline show that the
    // file was not rewritten.
    EXPECT_EQ(app.ReadData("CharStatesData.txt"), CharDefault) << "nothing saved";
    EXPECT_EQ(app.ReadData("LocationStatesData.txt"), LocationDefault) << "nothing saved";
}

TEST(ShopDataManager, NewItemRanksAboveAllAndBothFilesAreSaved) {
    ShopApp app(
        R"({"ItemStates":[{"Id":3,"IsBought":true,"BoughtRank":7},{"Id":4,"IsBought":true,"BoughtRank":2}]})");
    ShopDataManager& shop = app.Shop();
    // The new rank is the highest stored rank plus one, not the number of items plus one: the
    // ranks are 7 and 2, so 12 gets 8, not 3.
    shop.AddCharItemState(12);
    EXPECT_EQ(
        app.ReadData("CharStatesData.txt"),
        R"({"ItemStates":[{"Id":3,"IsBought":true,"BoughtRank":7},{"Id":4,"IsBought":true,"BoughtRank":2},)"
        R"({"Id":12,"IsBought":true,"BoughtRank":8}]})");
    // No location changed, yet the default has lost its white space, which shows that it was
    // written again.
    EXPECT_EQ(app.ReadData("LocationStatesData.txt"),
              R"({"ItemStates":[{"Id":1,"IsBought":true,"BoughtRank":1}]})")
        << "every save writes both files";
    // Highest rank first: 12 has 8, 3 has 7 and 4 has 2.
    EXPECT_EQ(shop.GetAvailableCharactersList(), (std::vector<int>{12, 3, 4}));
    EXPECT_EQ(shop.GetCharState(12)->BoughtRank, 8);
}

TEST(ShopDataManager, EmptyStoreRanksFromOneInAcquisitionOrder) {
    ShopApp app(R"({"ItemStates":[]})", R"({"ItemStates":[]})");
    ShopDataManager& shop = app.Shop();
    // An empty store has a highest rank of 0, which is why the first item acquired gets rank 1.
    EXPECT_EQ(ShopDataManager::GetMaxRank(ShopStatesData{}), 0);
    int notices = 0;
    auto onChange = shop.LocationDataChangedEvent.Subscribe([&] { ++notices; });
    shop.AddCharItemState(5);
    shop.AddCharItemState(35);
    // Characters and locations are ranked apart: location 3 gets rank 1 although the characters
    // have already reached 2.
    shop.AddLocationItemState(3);
    EXPECT_EQ(
        app.ReadData("CharStatesData.txt"),
        R"({"ItemStates":[{"Id":5,"IsBought":true,"BoughtRank":1},{"Id":35,"IsBought":true,"BoughtRank":2}]})");
    EXPECT_EQ(app.ReadData("LocationStatesData.txt"),
              R"({"ItemStates":[{"Id":3,"IsBought":true,"BoughtRank":1}]})");
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(shop.GetAvailableCharactersList(), (std::vector<int>{35, 5}));

    app.Restart();
    // The manager is asked for again through the restarted application, because the earlier
    // reference came from the run before.
    EXPECT_EQ(ShopDataManager::Of(*app).GetAvailableCharactersList(), (std::vector<int>{35, 5}))
        << "a second run reads the saved files";
}

TEST(ShopDataManager, UnboughtStateBecomesOwnedAtItsOldRank) {
    ShopApp app(
        R"({"ItemStates":[{"Id":6,"IsBought":false,"BoughtRank":2},{"Id":0,"IsBought":true,"BoughtRank":5}]})");
    ShopDataManager& shop = app.Shop();
    EXPECT_FALSE(shop.IsCharBought(6));
    // The list does not look at IsBought, so a caller that needs ownership has to ask IsCharBought
    // as well.
    EXPECT_EQ(shop.GetAvailableCharactersList(), (std::vector<int>{0, 6})) << "listed, bought or not";
    // An existing state is only switched to bought. Its rank stays 2 instead of becoming 5 + 1 =
    // 6, so 6 still comes after 0 in the list.
    shop.AddCharItemState(6);
    EXPECT_TRUE(shop.IsCharBought(6));
    EXPECT_EQ(
        app.ReadData("CharStatesData.txt"),
        R"({"ItemStates":[{"Id":6,"IsBought":true,"BoughtRank":2},{"Id":0,"IsBought":true,"BoughtRank":5}]})");
}

TEST(ShopDataManager, EqualRanksKeepStoredOrder) {
    ShopApp app(
        R"({"ItemStates":[{"Id":9,"IsBought":true,"BoughtRank":1},{"Id":2,"IsBought":true,"BoughtRank":3},)"
        R"({"Id":4,"IsBought":true,"BoughtRank":1},{"Id":1,"IsBought":true,"BoughtRank":3}]})");
    // Rank 3 belongs to 2 and then 1, rank 1 to 9 and then 4. Sorting ties by id would put 1
    // before 2, so the sort has to be stable.
    EXPECT_EQ(app.Shop().GetAvailableCharactersList(), (std::vector<int>{2, 1, 9, 4}));
}

TEST(ShopDataManager, ItemsByLevelMatchExactlyAndLeaveOutReservedIds) {
    ShopApp app;
    ShopDataManager& shop = app.Shop();
    EXPECT_EQ(Ids(shop.GetShopCharactersByLevel(5)), (std::vector<int>{7, 8})) << "catalogue order, no 39/41";
    EXPECT_EQ(Ids(shop.GetShopCharactersByLevel(6)), (std::vector<int>{9}));
    // The level is compared for equality, not as an upper bound: level 4 gives nothing although an
    // item of level 0 exists.
    EXPECT_TRUE(shop.GetShopCharactersByLevel(4).empty());
    EXPECT_EQ(Ids(shop.GetShopLocationsByLevel(2)), (std::vector<int>{2})) << "no 40";

    shop.AddLocationItemState(40);
    EXPECT_TRUE(shop.IsLocationBought(40)) << "a reserved id can still be owned";
    // Location 40 gets rank 2, above the rank 1 of the default location, so it is listed first.
    EXPECT_EQ(shop.GetAvailableLocationsList(), (std::vector<int>{40, 1}));
}

TEST(ShopDataManager, CatalogueLookups) {
    ShopApp app;
    const ShopInfo& info = app.Shop().GetShopData();
    ASSERT_NE(info.GetCharacter(7), nullptr);
    EXPECT_EQ(info.GetCharacter(7)->Price, 900);
    EXPECT_EQ(info.GetCharacter(7)->Icon, "B");
    EXPECT_EQ(info.GetLocation(2)->RequiredLevel, 2);
    EXPECT_EQ(info.GetCharacter(1), nullptr);
    // Id 7 exists as a character, so this shows that the two lookups do not share ids.
    EXPECT_EQ(info.GetLocation(7), nullptr);
}

TEST(ShopDataManager, BrokenOwnershipFileIsKeptAsideAndTheDefaultTakesOver) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The texts fail at different stages: parsing, the shape of the root and the array, the type
    // of a field, and its range. 4294967296 is 2 to the power of 32, which would wrap to 0 if it
    // were cut to 32 bits. The last text is valid JSON padded with spaces, so its size is the only
    // ground for refusing it.
    const Case cases[] = {
        {"not JSON", "this is not json"},
        {"empty", ""},
        {"truncated", R"({"ItemStates":[{"Id":3,"IsBought":tr)"},
        {"no ItemStates", R"({"States":[]})"},
        {"ItemStates not an array", R"({"ItemStates":{"Id":3}})"},
        {"Id as text", R"({"ItemStates":[{"Id":"3","IsBought":true,"BoughtRank":1}]})"},
        {"IsBought as a number", R"({"ItemStates":[{"Id":3,"IsBought":1,"BoughtRank":1}]})"},
        {"rank as a fraction", R"({"ItemStates":[{"Id":3,"IsBought":true,"BoughtRank":1.5}]})"},
        {"rank out of range", R"({"ItemStates":[{"Id":3,"IsBought":true,"BoughtRank":4294967296}]})"},
        {"key missing", R"({"ItemStates":[{"Id":3,"IsBought":true}]})"},
        {"root an array", R"([{"ItemStates":[]}])"},
        {"over the size limit", R"({"ItemStates":[{"Id":3,"IsBought":true,"BoughtRank":1}]})" +
                                    std::string(engine::MaxStoreFileBytes, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShopApp app;
        // Both saves are planted before Shop(), so the manager meets them as files left by an
        // earlier run.
        app.WriteData("CharStatesData.txt", c.text);
        app.WriteData("LocationStatesData.txt",
                      R"({"ItemStates":[{"Id":5,"IsBought":true,"BoughtRank":4}]})");
        ShopDataManager& shop = app.Shop();
        EXPECT_EQ(app.ReadData("CharStatesData.txt.broken"), c.text) << "the broken file is kept";
        EXPECT_EQ(app.ReadData("CharStatesData.txt"), CharDefault) << "replaced by the default";
        EXPECT_EQ(shop.GetAvailableCharactersList(), (std::vector<int>{0}));
        EXPECT_EQ(shop.GetAvailableLocationsList(), (std::vector<int>{5})) << "the other file is untouched";
        EXPECT_EQ(app->GetLog().Count(engine::LogLevel::Error, "CharStatesData.txt is unreadable"), 1u);
    }
}

TEST(ShopDataManager, BrokenDefaultsAndCatalogueLeaveAnEmptyWorkingStore) {
    ShopApp app("{broken", R"({"ItemStates":[]})");
    // Replaces the valid catalogue before the manager loads it; the row has an Id but none of the
    // other fields.
    StoreTestApp::Write(app.ScratchDir() / "resources" / "Shop data.txt", R"({"Characters":[{"Id":1}]})");
    ShopDataManager& shop = app.Shop();
    EXPECT_TRUE(shop.GetAvailableCharactersList().empty());
    EXPECT_TRUE(shop.GetShopData().Characters().empty());
    // One error for the character default and one for the catalogue. The location default is
    // valid, though empty, and adds none.
    EXPECT_EQ(app->GetLog().Errors().size(), 2u);
    // With no default to fall back on, the store starts empty but still ranks from 1 and saves.
    shop.AddCharItemState(3);
    EXPECT_EQ(app.ReadData("CharStatesData.txt"),
              R"({"ItemStates":[{"Id":3,"IsBought":true,"BoughtRank":1}]})");
}

}  // namespace
}  // namespace game
