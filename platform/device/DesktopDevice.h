#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Device.h"

namespace platform {

// The device facts of a desktop machine. The unique identifier combines the machine's id with the
// player's data folder, so two data folders on one machine are two players. Links open with
// "xdg-open" as found on PATH; its runs are reaped as they end, never waited for.
class DesktopDevice final : public engine::IDevice {
public:
    explicit DesktopDevice(std::filesystem::path dataDir);
    DesktopDevice(const DesktopDevice&) = delete;
    DesktopDevice& operator=(const DesktopDevice&) = delete;
    ~DesktopDevice() override;

    std::optional<std::string> UniqueIdentifier() const override;
    engine::SystemLanguage Language() const override;
    bool IsNetworkReachable() const override { return true; }
    bool OpenUrl(const std::string& url) override;
    std::vector<std::string> TakeFailedLinks() override;
    bool HasMicrophonePermission() const override { return true; }
    void RequestMicrophonePermission() override {}

    // "ru_RU.UTF-8" → Russian, "pt_BR" → Portuguese, ...; the form of LANG and LC_ALL.
    static engine::SystemLanguage LanguageFromLocale(const std::string& locale);

private:
    struct Opener {
        pid_t pid;
        std::string url;
    };

    std::filesystem::path _dataDir;
    std::vector<Opener> _openers;  // started and not yet reaped
};

}  // namespace platform
