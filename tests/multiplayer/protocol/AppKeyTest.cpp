/*
 * Checks which source LoadAppKey takes the key from, and that an unusable file gives an error
 * while having no source at all does not.
 */
#include "multiplayer/protocol/AppKey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace mp::protocol;

namespace {

struct KeyFolder {
    // The object's address in the name keeps two folders alive in one process apart.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("appkey-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    KeyFolder() { std::filesystem::create_directories(dir); }
    ~KeyFolder() { std::filesystem::remove_all(dir); }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned; binary mode keeps "\r\n" as given.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
};

}  // namespace

TEST(AppKey, ComesFromTheFileThenTheEnvironmentAndABadFileIsAnError) {
    KeyFolder f;
    ::setenv(kAppKeyEnvironment, "from-environment", 1);
    EXPECT_EQ(LoadAppKey(std::nullopt).key, "from-environment");
    EXPECT_EQ(LoadAppKey(f.Write("key", "from-file\r\nsecond line\n")).key, "from-file")
        << "the first line without its line end; the file wins over the environment";
    ::unsetenv(kAppKeyEnvironment);
    const AppKeyResult none = LoadAppKey(std::nullopt);
    EXPECT_EQ(none.key, "");
    EXPECT_EQ(none.error, "");

    // The variable is unset by now, so only the error tells this empty key from the one above.
    const AppKeyResult empty = LoadAppKey(f.Write("empty", "\n"));
    EXPECT_EQ(empty.key, "");
    EXPECT_NE(empty.error.find("holds no key"), std::string::npos) << "never silently no key";
    const AppKeyResult missing = LoadAppKey(f.dir / "missing");
    EXPECT_NE(missing.error.find("cannot be read"), std::string::npos);
}
