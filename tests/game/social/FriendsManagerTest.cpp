/*
 * Runs the friend store against a test app and judges it by three things: the lists it hands out,
 * the log, and the exact text it leaves in FriendsData.txt. The tests take the manager with Of,
 * change it by adding, updating or deleting, then compare. Where data must survive, the app is
 * restarted and the manager fetched again, so the lists come from the file and not from memory.
 * Entries live in two arrays, the current friends and the removed ones that still have to be told.
 */
#include "game/social/FriendsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StoreTestApp.h"

namespace game {
namespace {

using testing::StoreTestApp;

// The broken-file test spells out the name of the copy, FriendsData.txt.broken, so a change here
// has to be made there too.
constexpr const char* File = "FriendsData.txt";

// Keeps order and repeats, so comparing the result also checks where an entry stands and whether
// it is listed twice.
std::vector<std::string> IdsOf(const FriendList& list) {
    std::vector<std::string> ids;
    for (const auto& f : list) {
        ids.push_back(f->Id);
    }
    return ids;
}

TEST(FriendsManager, FirstRunCreatesTheDefaultTextThenSavesCompact) {
    StoreTestApp app;
    FriendsManager& friends = FriendsManager::Of(*app);
    // The default text has spaces after the colons and the comma, while a save writes none. That
    // difference lets the tests tell a freshly created file from one that has been saved.
    EXPECT_EQ(app.ReadData(File), R"({"Friends": [], "FriendsToRemove": []})");
    EXPECT_TRUE(friends.GetFriendsList().empty());
    EXPECT_TRUE(friends.GetFriendsToRemoveList().empty());

    friends.AddFriend("u-1", "Ann", 3, 5);
    EXPECT_EQ(app.ReadData(File),
              R"({"Friends":[{"Id":"u-1","Name":"Ann","Level":3,"CharId":5}],"FriendsToRemove":[]})");
    EXPECT_TRUE(app->GetLog().Contains("FRIEND ADDED. ID u-1. NAME Ann"));

    app.Restart();
    const auto reloaded = FriendsManager::Of(*app).GetFriendsList();
    ASSERT_EQ(reloaded.size(), 1u);
    EXPECT_EQ(reloaded[0]->Name, "Ann");
    EXPECT_EQ(reloaded[0]->Level, 3);
    EXPECT_EQ(reloaded[0]->CharId, 5);
}

TEST(FriendsManager, AddingAKnownIdUpdatesItInPlace) {
    StoreTestApp app;
    FriendsManager& friends = FriendsManager::Of(*app);
    friends.AddFriend("a", "Ann", 1, 1);
    friends.AddFriend("b", "Bob", 2, 2);
    // The third call finds "a" and overwrites its name, level and CharId where it stands, so the
    // order stays a, b and no third entry appears.
    friends.AddFriend("a", "Annie", 9, 4);
    EXPECT_EQ(IdsOf(friends.GetFriendsList()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(app.ReadData(File), R"({"Friends":[{"Id":"a","Name":"Annie","Level":9,"CharId":4},)"
                                  R"({"Id":"b","Name":"Bob","Level":2,"CharId":2}],"FriendsToRemove":[]})");
    EXPECT_TRUE(friends.IsFriend("a"));
    EXPECT_FALSE(friends.IsFriend("A")) << "ids are compared exactly";
}

TEST(FriendsManager, UpdateChangesOnlyKnownFriendsAndAlwaysSaves) {
    StoreTestApp app;
    FriendsManager& friends = FriendsManager::Of(*app);
    // Nothing matches "ghost", yet the file goes from the spaced default text to the compact one,
    // which shows that a save took place.
    friends.UpdateFriend("ghost", "Nobody", 1, 1);
    EXPECT_TRUE(friends.GetFriendsList().empty());
    EXPECT_EQ(app.ReadData(File), R"({"Friends":[],"FriendsToRemove":[]})") << "saved even so";
    friends.AddFriend("a", "Ann", 1, 1);
    friends.UpdateFriend("a", "Ann", 6, 30);
    EXPECT_EQ(friends.GetFriendsList()[0]->Level, 6);
    EXPECT_EQ(friends.GetFriendsList()[0]->CharId, 30);
}

TEST(FriendsManager, DeletingAStrangerLogsAndRewritesOnly) {
    StoreTestApp app;
    FriendsManager& friends = FriendsManager::Of(*app);
    // An unknown id has no entry to move, so the list of friends to tell stays empty even though
    // the flag is false.
    friends.DeleteFriend("nobody", false);
    EXPECT_TRUE(app->GetLog().Contains("FRIEND DELETED. ID nobody"));
    EXPECT_TRUE(friends.GetFriendsToRemoveList().empty());
    EXPECT_EQ(app.ReadData(File), R"({"Friends":[],"FriendsToRemove":[]})");
}

TEST(FriendsManager, DeleteMovesToFriendsToRemoveUnlessComplete) {
    StoreTestApp app;
    FriendsManager& friends = FriendsManager::Of(*app);
    friends.AddFriend("a", "Ann", 1, 1);
    friends.AddFriend("b", "Bob", 2, 2);
    friends.AddFriend("c", "Cid", 3, 3);
    // With false the entry moves to FriendsToRemove with all its fields; with true it is dropped
    // altogether. So b ends in the second array and c in neither.
    friends.DeleteFriend("b", false);
    friends.DeleteFriend("c", true);
    EXPECT_EQ(IdsOf(friends.GetFriendsList()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(IdsOf(friends.GetFriendsToRemoveList()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(app.ReadData(File), R"({"Friends":[{"Id":"a","Name":"Ann","Level":1,"CharId":1}],)"
                                  R"("FriendsToRemove":[{"Id":"b","Name":"Bob","Level":2,"CharId":2}]})");
}

TEST(FriendsManager, RemovedReaddedAndRemovedAgainIsListedTwiceToTell) {
    StoreTestApp app;
    FriendsManager& friends = FriendsManager::Of(*app);
    friends.AddFriend("a", "Ann", 1, 1);
    friends.DeleteFriend("a", false);
    // Adding looks for the id only among the current friends, so it makes a new entry with level 2
    // and leaves the waiting one at level 1. The second deletion then appends without looking for
    // an equal id, which gives a, a.
    friends.AddFriend("a", "Ann", 2, 1);
    EXPECT_TRUE(friends.IsFriend("a"));
    EXPECT_EQ(IdsOf(friends.GetFriendsToRemoveList()), (std::vector<std::string>{"a"})) << "in both arrays";
    EXPECT_EQ(friends.GetFriendsToRemoveList()[0]->Level, 1) << "the told entry is not the new one";
    friends.DeleteFriend("a", false);
    EXPECT_EQ(IdsOf(friends.GetFriendsToRemoveList()), (std::vector<std::string>{"a", "a"}));
    EXPECT_TRUE(friends.GetFriendsList().empty());
}

TEST(FriendsManager, HandedOutArraysKeepTheirEntriesButSeeUpdates) {
    StoreTestApp app;
    FriendsManager& friends = FriendsManager::Of(*app);
    friends.AddFriend("a", "Ann", 1, 1);
    // The copy has its own sequence but points to the same friend entries as the store. Level 7
    // therefore shows through it, while the added b does not, and the entry for a must outlive its
    // deletion from the store.
    const FriendList before = friends.GetFriendsList();
    friends.AddFriend("b", "Bob", 2, 2);
    friends.UpdateFriend("a", "Ann", 7, 1);
    friends.DeleteFriend("a", true);
    ASSERT_EQ(before.size(), 1u) << "adding and removing build new arrays";
    EXPECT_EQ(before[0]->Id, "a");
    EXPECT_EQ(before[0]->Level, 7) << "an update in place shows through";
}

TEST(FriendsManager, BrokenFileIsKeptAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The cases cover text that does not parse, a missing or mistyped array, and single entries
    // with a wrong or missing field. Loading is all or nothing: one bad entry rejects the whole
    // file.
    const Case cases[] = {
        {"not JSON", "<html>"},
        {"empty", ""},
        {"truncated", R"({"Friends":[{"Id":"a","Name":"An)"},
        {"no FriendsToRemove", R"({"Friends":[]})"},
        {"Friends not an array", R"({"Friends":{},"FriendsToRemove":[]})"},
        {"Level as text",
         R"({"Friends":[{"Id":"a","Name":"Ann","Level":"3","CharId":1}],"FriendsToRemove":[]})"},
        {"Id as a number",
         R"({"Friends":[{"Id":7,"Name":"Ann","Level":3,"CharId":1}],"FriendsToRemove":[]})"},
        {"entry not an object", R"({"Friends":[],"FriendsToRemove":[5]})"},
        {"CharId missing", R"({"Friends":[{"Id":"a","Name":"Ann","Level":3}],"FriendsToRemove":[]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreTestApp app;
        app->Prefs().SetInt("Money", 77);
        app->Prefs().Save();
        // The text has to be in place before Of is called, because that is when the store loads
        // its file.
        app.WriteData(File, c.text);
        FriendsManager& friends = FriendsManager::Of(*app);
        EXPECT_TRUE(friends.GetFriendsList().empty());
        // The unreadable text is kept unchanged under the new name, and the default text takes its
        // place, so nothing is lost and the next load succeeds.
        EXPECT_EQ(app.ReadData("FriendsData.txt.broken"), c.text);
        EXPECT_EQ(app.ReadData(File), R"({"Friends": [], "FriendsToRemove": []})");
        EXPECT_EQ(app->GetLog().Count(engine::LogLevel::Error, "FriendsData.txt is unreadable"), 1u);
        friends.AddFriend("b", "Bob", 1, 1);
        EXPECT_TRUE(friends.IsFriend("b")) << "the store keeps working";
        app.Restart();
        EXPECT_EQ(app->Prefs().GetInt("Money"), 77) << "the player's other data stays";
    }
}

TEST(FriendsManager, BrokenUtf8NameIsSavedWithoutFailing) {
    StoreTestApp app;
    FriendsManager& friends = FriendsManager::Of(*app);
    // The byte 0xff never occurs in valid UTF-8, and JSON text is expected to be UTF-8, so saving
    // must cope with it. Only the id is checked after the restart; what becomes of the name is
    // left open.
    friends.AddFriend("a", std::string("An\xff"), 1, 1);
    app.Restart();
    EXPECT_TRUE(FriendsManager::Of(*app).IsFriend("a"));
}

}  // namespace
}  // namespace game
