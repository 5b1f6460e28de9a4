/*
 * Covers what is kept on disk: the Preferences store, the file helpers under it and the FolderLock
 * that guards a folder. Most store tests write through one Preferences object or a hand-made file,
 * open a new one on the same folder and check values, log and files. The rule behind them is that
 * bad input never costs good data: a bad value is refused when set, and an unreadable file is
 * moved aside instead of overwritten.
 */
#include "engine/core/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "engine/core/Files.h"
#include "engine/core/FolderLock.h"
#include "engine/core/Log.h"
#include "engine/core/TestApplication.h"

namespace {

using engine::Preferences;

// `dir` is computed from `scratch`, so `scratch` has to be declared first. The log belongs to the
// folder and not to a store, so it outlives the stores opened on it and can be read after they are
// gone.
struct PrefsFolder {
    enginetest::TestApplication scratch;  // only for its fresh folder
    std::filesystem::path dir = scratch.Dir() / "prefs";
    engine::Log log;
    PrefsFolder() { std::filesystem::create_directories(dir); }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // store is opened.
    void Write(const std::string& text) { std::ofstream(dir / Preferences::FileName) << text; }
};

TEST(Preferences, ValuesSurviveASaveAndReload) {
    PrefsFolder f;
    {
        Preferences prefs(f.dir, f.log);
        prefs.SetInt("Money", 1250);
        prefs.SetFloat("Volume", 0.3f);
        prefs.SetString("PlayerName", "Zoë \"the\" player");
        // Setting the same key with another type replaces the old entry. After the reload the
        // integer lookup falls back to its default of -1.
        prefs.SetInt("Changed", 1);
        prefs.SetString("Changed", "now text");
        prefs.SetInt("Gone", 5);
        prefs.DeleteKey("Gone");
        ASSERT_TRUE(prefs.Save());
    }
    // A new object on the same folder has only the file to go by, so these checks see what was
    // really saved.
    Preferences prefs(f.dir, f.log);
    EXPECT_EQ(prefs.GetInt("Money"), 1250);
    EXPECT_EQ(prefs.GetFloat("Volume"), 0.3f) << "floats come back bit for bit";
    EXPECT_EQ(prefs.GetString("PlayerName"), "Zoë \"the\" player");
    EXPECT_EQ(prefs.GetString("Changed"), "now text");
    EXPECT_EQ(prefs.GetInt("Changed", -1), -1) << "one type per key";
    EXPECT_FALSE(prefs.HasKey("Gone"));
    EXPECT_EQ(prefs.GetInt("Missing", 7), 7);
    EXPECT_FALSE(std::filesystem::exists(prefs.FilePath().string() + ".tmp"));
    EXPECT_TRUE(f.log.Errors().empty());
}

TEST(Preferences, BrokenFileIsMovedAsideAndTheStoreStartsEmpty) {
    // Three kinds of damage: text that is not JSON, a value of the wrong type inside the right
    // layout, and valid JSON whose top level is not an object.
    const char* broken[] = {"{not json", R"({"int": {"Money": "lots"}, "float": {}, "string": {}})",
                            R"([1, 2])"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        PrefsFolder f;
        f.Write(text);
        Preferences prefs(f.dir, f.log);
        EXPECT_FALSE(prefs.HasKey("Money"));
        ASSERT_EQ(f.log.Errors().size(), 1u);
        EXPECT_TRUE(f.log.Contains("kept as " + (f.dir / "prefs.json.broken").string()));
        // The file is moved and not copied: its text is found unchanged under the new name, and
        // the old name is free for the next save.
        EXPECT_EQ(engine::ReadWholeFile(f.dir / "prefs.json.broken"), std::string(text));
        EXPECT_FALSE(std::filesystem::exists(f.dir / Preferences::FileName));
    }
}

// Opening a store is enough to move a broken file aside, so each store here lives only for its
// constructor. The second file gets a numbered name because the first one is already taken.
TEST(Preferences, SecondBrokenFileDoesNotOverwriteTheFirst) {
    PrefsFolder f;
    f.Write("first");
    { Preferences prefs(f.dir, f.log); }
    f.Write("second");
    { Preferences prefs(f.dir, f.log); }
    EXPECT_EQ(engine::ReadWholeFile(f.dir / "prefs.json.broken"), std::string("first"));
    EXPECT_EQ(engine::ReadWholeFile(f.dir / "prefs.json.broken-2"), std::string("second"));
}

TEST(Preferences, NonFiniteFloatIsRefusedSoTheFileStaysReadable) {
    // A NaN would be written as null and make the whole store unreadable at the next start.
    PrefsFolder f;
    {
        Preferences prefs(f.dir, f.log);
        prefs.SetInt("Money", 10);
        prefs.SetFloat("Sense", 1.5f);
        // A refused value leaves the earlier 1.5 in place, while "Other", which never had a value,
        // does not come into being. Each refusal logs one error.
        prefs.SetFloat("Sense", std::nanf(""));
        prefs.SetFloat("Other", INFINITY);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(prefs.GetFloat("Sense"), 1.5f);
        EXPECT_EQ(f.log.Errors().size(), 2u);
    }
    Preferences prefs(f.dir, f.log);
    EXPECT_EQ(prefs.GetInt("Money"), 10);
    EXPECT_EQ(prefs.GetFloat("Sense"), 1.5f);
    EXPECT_FALSE(prefs.HasKey("Other"));
}

TEST(Preferences, TextThatIsNotUtf8IsRefusedAndLaterSavesStillWork) {
    // Guards against one bad name making Save throw, and every setter after it.
    PrefsFolder f;
    {
        Preferences prefs(f.dir, f.log);
        prefs.SetString("PlayerName", "Zoë");
        // The bytes FF and FE never occur in UTF-8, and C3 alone is a lead byte without its
        // continuation. Both are refused when set, so the older name stays and the later Save has
        // only valid text to write.
        prefs.SetString("PlayerName", std::string("bad \xff\xfe name"));
        prefs.SetString("Other", std::string("\xc3"));
        EXPECT_EQ(f.log.Errors().size(), 2u);
        EXPECT_EQ(prefs.GetString("PlayerName"), "Zoë");
        prefs.SetInt("Money", 5);
        ASSERT_TRUE(prefs.Save());
    }
    Preferences prefs(f.dir, f.log);
    EXPECT_EQ(prefs.GetString("PlayerName"), "Zoë");
    EXPECT_EQ(prefs.GetInt("Money"), 5);
    EXPECT_FALSE(prefs.HasKey("Other"));
}

// Guards against a stored 1e300 read silently as the lowest int, and an oversized file read whole.
TEST(Preferences, NumbersBeyondTheirTypeAndOversizedFilesAreBrokenAndKeptAside) {
    // Well-formed and correctly typed, but the padding alone is as long as the limit, so the whole
    // file is over it and only its size can be the reason for refusing it.
    const std::string huge = R"({"int": {"Money": 1}, "float": {}, "string": {"Pad": ")" +
                             std::string(engine::MaxStoreFileBytes, 'x') + "\"}}";
    // The integers lie outside the 32-bit range of -2147483648 to 2147483647, the lower one by
    // just 1, or have a fraction. 1e300 is a valid double but too large for a float. One such
    // value makes the whole file broken.
    const std::string broken[] = {R"({"int": {"Money": 1e300}, "float": {}, "string": {}})",
                                  R"({"int": {"Money": 3000000000}, "float": {}, "string": {}})",
                                  R"({"int": {"Money": -2147483649}, "float": {}, "string": {}})",
                                  R"({"int": {"Money": 1.5}, "float": {}, "string": {}})",
                                  R"({"int": {"Money": 1}, "float": {"Sense": 1e300}, "string": {}})",
                                  huge};
    for (const std::string& text : broken) {
        // Only the start of the text is traced, or the oversized case would flood the output.
        SCOPED_TRACE(text.substr(0, 60));
        PrefsFolder f;
        f.Write(text);
        Preferences prefs(f.dir, f.log);
        EXPECT_FALSE(prefs.HasKey("Money"));
        EXPECT_EQ(f.log.Errors().size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(f.dir / "prefs.json.broken")) << "the file is kept aside";
    }
    // The outermost integers and a float just below its maximum of about 3.4e38 must still load
    // without an error.
    PrefsFolder edge;
    edge.Write(
        R"({"int": {"Low": -2147483648, "High": 2147483647}, "float": {"Sense": 3.0e38}, "string": {}})");
    Preferences prefs(edge.dir, edge.log);
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int constant.
    EXPECT_EQ(prefs.GetInt("Low"), -2147483647 - 1);
    EXPECT_EQ(prefs.GetInt("High"), 2147483647);
    EXPECT_FLOAT_EQ(prefs.GetFloat("Sense"), 3.0e38f);
    EXPECT_TRUE(edge.log.Errors().empty());
}

// Guards against two processes sharing one temporary name and interleaving their writes.
TEST(Files, AtomicWritesUseTheirOwnTemporaryNamesAndLeaveNoneBehind) {
    PrefsFolder f;
    const auto path = f.dir / "data.txt";
    // Occupies the most obvious temporary name. The write must neither reuse nor delete it, so the
    // folder ends up with exactly two files: this one and data.txt.
    std::ofstream(f.dir / "data.txt.tmp") << "another writer's half";
    ASSERT_TRUE(engine::WriteFileAtomically(path, "mine"));
    EXPECT_EQ(engine::ReadWholeFile(path), std::string("mine"));
    EXPECT_EQ(engine::ReadWholeFile(f.dir / "data.txt.tmp"), std::string("another writer's half"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(f.dir)) {
        ++files;
    }
    EXPECT_EQ(files, 2u) << "no temporary file of ours is left";
    EXPECT_FALSE(engine::ReadStoreFile(f.dir / "missing.txt"));
    // One byte over the limit is enough for ReadStoreFile to return nothing, the same answer as
    // for a missing file.
    std::ofstream(f.dir / "big.txt") << std::string(engine::MaxStoreFileBytes + 1, 'x');
    EXPECT_FALSE(engine::ReadStoreFile(f.dir / "big.txt")) << "a store never reads past its limit";
    EXPECT_TRUE(engine::ReadStoreFile(path));
}

TEST(FolderLock, OneHolderAtATimeAndTheLockGoesWithItsHolder) {
    PrefsFolder f;
    auto first = std::make_unique<engine::FolderLock>(f.dir);
    EXPECT_TRUE(first->Held());
    // The temporary lock is gone at the end of the statement, and its failed attempt must not
    // disturb the first holder. Once that one is reset, a new lock succeeds. A folder that does
    // not exist cannot be locked.
    EXPECT_FALSE(engine::FolderLock(f.dir).Held()) << "a second game on the folder is refused";
    first.reset();
    EXPECT_TRUE(engine::FolderLock(f.dir).Held());
    EXPECT_FALSE(engine::FolderLock(f.dir / "missing").Held());
}

// Writing again replaces the whole content. Missing parent folders are not created: the write
// returns false instead of throwing, and reading a missing file likewise gives an empty result.
TEST(Files, AtomicWriteReplacesWholeFilesAndFailsCleanly) {
    PrefsFolder f;
    const auto path = f.dir / "data.txt";
    ASSERT_TRUE(engine::WriteFileAtomically(path, "one"));
    ASSERT_TRUE(engine::WriteFileAtomically(path, "two"));
    EXPECT_EQ(engine::ReadWholeFile(path), std::string("two"));
    EXPECT_FALSE(engine::WriteFileAtomically(f.dir / "no" / "such" / "folder.txt", "x"));
    EXPECT_FALSE(engine::ReadWholeFile(f.dir / "missing.txt"));
}

}  // namespace
