#include "platform/device/DesktopDevice.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/core/Files.h"

extern char** environ;

namespace platform {

DesktopDevice::DesktopDevice(std::filesystem::path dataDir) : _dataDir(std::move(dataDir)) {}

// Openers still running (a browser kept in the foreground) go to init when the process ends.
DesktopDevice::~DesktopDevice() {
    TakeFailedLinks();
}

std::optional<std::string> DesktopDevice::UniqueIdentifier() const {
    auto machineId = engine::ReadWholeFile("/etc/machine-id");
    if (!machineId) {
        machineId = engine::ReadWholeFile("/var/lib/dbus/machine-id");
    }
    if (!machineId || machineId->empty()) {
        return std::nullopt;
    }
    std::error_code error;
    const auto folder = std::filesystem::weakly_canonical(_dataDir, error).string();
    std::ostringstream id;
    id << std::hex << std::hash<std::string>{}(*machineId + "|" + folder);
    return id.str();
}

engine::SystemLanguage DesktopDevice::LanguageFromLocale(const std::string& locale) {
    const std::string code = locale.substr(0, 2);
    if (code == "ru")
        return engine::SystemLanguage::Russian;
    if (code == "pt")
        return engine::SystemLanguage::Portuguese;
    if (code == "de")
        return engine::SystemLanguage::German;
    if (code == "fr")
        return engine::SystemLanguage::French;
    if (code == "es")
        return engine::SystemLanguage::Spanish;
    if (code == "en" || code.empty() || code == "C" || locale == "POSIX")
        return engine::SystemLanguage::English;
    return engine::SystemLanguage::Other;
}

engine::SystemLanguage DesktopDevice::Language() const {
    // LANGUAGE is a priority list ("pt_BR:en"); its first entry is the player's choice.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value) {
            const std::string_view setting(value);
            return LanguageFromLocale(std::string(setting.substr(0, setting.find(':'))));
        }
    }
    return engine::SystemLanguage::English;
}

namespace {

// A scheme is case-insensitive: "HTTPS://" is as much a web link as "https://".
bool IsWebLink(std::string_view url) {
    const std::string_view scheme = url.substr(0, url.find("://"));
    const auto isScheme = [scheme](std::string_view web) {
        return std::ranges::equal(
            scheme, web, [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    return url.size() > scheme.size() && (isScheme("https") || isScheme("http"));
}

}  // namespace

bool DesktopDevice::OpenUrl(const std::string& url) {
    // Only web links, and never through a shell: the address is data, not a command.
    if (!IsWebLink(url)) {
        return false;
    }
    pid_t pid = 0;
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    // Fails when no opener is on PATH (the C library reports a failed exec here).
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return false;
    }
    _openers.push_back({pid, url});
    return true;
}

std::vector<std::string> DesktopDevice::TakeFailedLinks() {
    std::vector<std::string> failed;
    std::erase_if(_openers, [&failed](const Opener& opener) {
        int status = 0;
        const pid_t ended = waitpid(opener.pid, &status, WNOHANG);
        if (ended == 0 || (ended == -1 && errno == EINTR)) {
            return false;
        }
        if (ended == opener.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            failed.push_back(opener.url);
        }
        return true;  // ended, or no longer ours to wait for
    });
    return failed;
}

}  // namespace platform
