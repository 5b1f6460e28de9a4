#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Device.h"

namespace platform {

// The device facts of a desktop machine. The unique identifier combines the machine's id with the
// player's data folder, so two data folders on one machine are two players.
class DesktopDevice final : public engine::IDevice {
public:
    explicit DesktopDevice(std::filesystem::path dataDir);

    std::optional<std::string> UniqueIdentifier() const override;
    engine::SystemLanguage Language() const override;
    bool IsNetworkReachable() const override { return true; }
    void OpenUrl(const std::string& url) override;
    bool HasMicrophonePermission() const override { return true; }
    void RequestMicrophonePermission() override {}

    // "ru_RU.UTF-8" → Russian, "pt_BR" → Portuguese, ...; the form of LANG and LC_ALL.
    static engine::SystemLanguage LanguageFromLocale(const std::string& locale);

private:
    std::filesystem::path _dataDir;
};

}  // namespace platform
