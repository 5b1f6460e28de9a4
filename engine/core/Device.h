#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    // Hands a web link to the system's opener and returns without waiting for it. False when the
    // system does not take it: not an http or https address, or no opener could start.
    virtual bool OpenUrl(const std::string& url) = 0;
    // The links whose opener has ended with a failure since the last call, oldest first. Reaps every
    // opener that has ended and waits for none; call it once a frame.
    virtual std::vector<std::string> TakeFailedLinks() = 0;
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
    bool openUrlResult = true;             // what OpenUrl answers
    std::vector<std::string> failedLinks;  // handed out, and emptied, by the next TakeFailedLinks
    int permissionRequests = 0;

    std::optional<std::string> UniqueIdentifier() const override { return uniqueId; }
    SystemLanguage Language() const override { return language; }
    bool IsNetworkReachable() const override { return networkReachable; }
    bool OpenUrl(const std::string& url) override {
        lastOpenedUrl = url;
        return openUrlResult;
    }
    std::vector<std::string> TakeFailedLinks() override { return std::exchange(failedLinks, {}); }
    bool HasMicrophonePermission() const override { return microphonePermission; }
    void RequestMicrophonePermission() override { ++permissionRequests; }
};

}  // namespace engine
