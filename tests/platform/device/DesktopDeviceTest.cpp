/*
 * Checks how the desktop device picks its language from the environment and how it hands links to
 * an external xdg-open. Both depend on state of the whole process, so the helpers change
 * environment variables in their constructors and put them back in their destructors. Link tests
 * place a tiny script on PATH as the opener, then look through /proc to see whether a child
 * process was started, and whether it was reaped after it ended.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/DesktopDevice.h"

namespace {

// The order matters: the language test pairs this array by index with the values of a case, and
// the saved values below are paired with it too.
constexpr const char* LocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the locale variables for one test and gives the process its own back afterwards.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (const char* name : LocaleVariables) {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, since the pointer from getenv need not stay
            // valid after the environment changes. An absent variable is kept as nullopt, apart
            // from an empty one, so that it ends up unset again and not set to "".
            _saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < _saved.size(); ++i) {
            if (_saved[i]) {
                setenv(LocaleVariables[i], _saved[i]->c_str(), 1);
            } else {
                unsetenv(LocaleVariables[i]);
            }
        }
    }
    void Set(const char* name, const char* value) { setenv(name, value, 1); }

private:
    std::vector<std::optional<std::string>> _saved;
};

// PATH names one fresh folder for one test, which may hold an "xdg-open" of the test's making.
class OpenerFolder {
public:
    OpenerFolder() {
        // mkdtemp writes the unique name over the X's in place, so it needs a modifiable string.
        std::string name = (std::filesystem::temp_directory_path() / "opener-XXXXXX").string();
        _folder = mkdtemp(name.data());
        const char* path = std::getenv("PATH");
        _savedPath = path ? path : "";
        // PATH is replaced, not extended, so an xdg-open installed on the machine cannot be found.
        setenv("PATH", _folder.c_str(), 1);
    }
    ~OpenerFolder() {
        // Folders may nest: the inner one, destroyed first, restores the outer one's PATH, and the
        // outer one then restores the original.
        setenv("PATH", _savedPath.c_str(), 1);
        std::filesystem::remove_all(_folder);
    }
    void AddOpener(int exitStatus) {
        const auto file = _folder / "xdg-open";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it can be run. It names /bin/sh by its full path because PATH holds nothing but
        // this folder.
        std::ofstream(file) << "#!/bin/sh\nexit " << exitStatus << "\n";
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }

private:
    std::filesystem::path _folder;
    std::string _savedPath;
};

// This process's children, zombies included, from /proc.
std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Processes appear in /proc as folders named by their number; other entries are passed
        // over.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const std::size_t afterName = stat.rfind(')');  // the command name may hold spaces
        // A process may end between the listing and the read; its line is then empty and the entry
        // is skipped.
        if (afterName == std::string::npos) {
            continue;
        }
        char state = 0;
        pid_t parent = 0;
        // For "12 (sh) Z 7 ..." the text after the name is " Z 7 ...", which gives state Z and
        // parent 7.
        std::istringstream(stat.substr(afterName + 1)) >> state >> parent;
        if (parent == getpid()) {
            children.push_back(std::stoi(name));
        }
    }
    return children;
}

// Asks the device for failed links, as the frame loop does, until the opener has ended and is reaped
// (or five seconds pass); the failed links it gave meanwhile.
std::vector<std::string> FailedLinksOnceReaped(platform::DesktopDevice& device) {
    std::vector<std::string> failed;
    for (int i = 0; i < 1000; ++i) {
        // Links are taken before the children are counted, so a failure told by the very call that
        // reaped the opener is in the list when the loop ends.
        for (std::string& url : device.TakeFailedLinks()) {
            failed.push_back(std::move(url));
        }
        if (Children().empty()) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return failed;
}

}  // namespace

TEST(DesktopDevice, LanguageFollowsLanguageThenLcAllThenLcMessagesThenLang) {
    struct Case {
        const char* name;
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        engine::SystemLanguage expected;
    };
    const Case cases[] = {
        {"LANG alone", nullptr, nullptr, nullptr, "ru_RU.UTF-8", engine::SystemLanguage::Russian},
        {"LC_MESSAGES over LANG", nullptr, nullptr, "pt_BR.UTF-8", "ru_RU.UTF-8",
         engine::SystemLanguage::Portuguese},
        {"LC_ALL over LC_MESSAGES", nullptr, "de_DE.UTF-8", "pt_BR.UTF-8", "ru_RU.UTF-8",
         engine::SystemLanguage::German},
        {"LANGUAGE list first entry wins", "ru:en", "en_US.UTF-8", nullptr, "en_US.UTF-8",
         engine::SystemLanguage::Russian},
        {"empty LANGUAGE is skipped", "", nullptr, nullptr, "pt_PT.UTF-8",
         engine::SystemLanguage::Portuguese},
        {"nothing set", nullptr, nullptr, nullptr, nullptr, engine::SystemLanguage::English},
        {"C locale", nullptr, nullptr, nullptr, "C", engine::SystemLanguage::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new environment for each case clears the four variables, so a null field means unset,
        // while "" is really set as empty.
        LocaleEnvironment environment;
        const char* values[] = {c.language, c.lcAll, c.lcMessages, c.lang};
        for (std::size_t i = 0; i < std::size(values); ++i) {
            if (values[i] != nullptr) {
                environment.Set(LocaleVariables[i], values[i]);
            }
        }
        EXPECT_EQ(platform::DesktopDevice("/tmp").Language(), c.expected);
    }
}

TEST(DesktopDevice, OpenUrlTakesWebLinksInAnyCaseRefusesTheRestAndFailsWithoutAnOpener) {
    OpenerFolder folder;  // empty: no xdg-open on PATH
    platform::DesktopDevice device("/tmp");
    EXPECT_FALSE(device.OpenUrl("https://socialgame.example/")) << "no opener to start";
    OpenerFolder withOpener;
    // With a working opener in place, the refusals below can't be explained by a missing one.
    withOpener.AddOpener(0);
    // The near misses matter most: "https:" has no slashes, and "httpsx" and "xhttps" merely
    // contain an allowed scheme. "--help" would reach the opener as an option.
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "--help", "", "https:", "httpsx://a", "xhttps://a"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(device.OpenUrl(url)) << "never handed to the opener";
    }
    EXPECT_TRUE(Children().empty());
    for (const char* url : {"HTTPS://socialgame.example/", "Http://socialgame.example/"}) {
        SCOPED_TRACE(url);
        EXPECT_TRUE(device.OpenUrl(url)) << "a scheme is case-insensitive";
    }
    // This also waits for both openers to end before their folder is removed.
    EXPECT_TRUE(FailedLinksOnceReaped(device).empty());
}

TEST(DesktopDevice, AnOpenerThatEndsIsReapedAndOnlyAFailedOneIsReported) {
    struct Case {
        int exitStatus;
        std::vector<std::string> failed;
    };
    // Exit status 0 counts as opened and reports nothing; status 1 gives back the link that was
    // passed in.
    const Case cases[] = {{0, {}}, {1, {"https://socialgame.example/rate"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitStatus);
        OpenerFolder folder;
        folder.AddOpener(c.exitStatus);
        platform::DesktopDevice device("/tmp");
        ASSERT_TRUE(device.OpenUrl("https://socialgame.example/rate"));
        EXPECT_EQ(FailedLinksOnceReaped(device), c.failed);
        EXPECT_TRUE(Children().empty()) << "no zombie left behind";
        EXPECT_TRUE(device.TakeFailedLinks().empty()) << "each failure is told once";
    }
}
