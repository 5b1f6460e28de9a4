#pragma once

#include <optional>
#include <string>

namespace engine {

enum class SystemLanguage { English, Russian, Portuguese, German, French, Spanish, Other };

// What the game asks of the device it runs on. The desktop implementation lives in platform/;
// tests use SettableDevice.
class IDevice {
public:
    virtual ~IDevice() = default;
    // The device's unique identifier; nothing when the platform fails to read it.
    virtual std::optional<std::string> UniqueIdentifier() const = 0;
    virtual SystemLanguage Language() const = 0;
    virtual bool IsNetworkReachable() const = 0;
    virtual void OpenUrl(const std::string& url) = 0;
    virtual bool HasMicrophonePermission() const = 0;
    virtual void RequestMicrophonePermission() = 0;
};

// A device whose every fact a test or a bot sets.
class SettableDevice final : public IDevice {
public:
    std::optional<std::string> uniqueId = "device-0";
    SystemLanguage language = SystemLanguage::English;
    bool networkReachable = true;
    bool microphonePermission = true;
    std::string lastOpenedUrl;
    int permissionRequests = 0;

    std::optional<std::string> UniqueIdentifier() const override { return uniqueId; }
    SystemLanguage Language() const override { return language; }
    bool IsNetworkReachable() const override { return networkReachable; }
    void OpenUrl(const std::string& url) override { lastOpenedUrl = url; }
    bool HasMicrophonePermission() const override { return microphonePermission; }
    void RequestMicrophonePermission() override { ++permissionRequests; }
};

}  // namespace engine
