#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/DesktopDevice.h"

namespace {

constexpr const char* LocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Sets the locale variables for one test and gives the process its own back afterwards.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (const char* name : LocaleVariables) {
            const char* value = std::getenv(name);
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
