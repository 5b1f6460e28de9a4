#pragma once

#include <string>
#include <vector>

#include "engine/app/FrameSystem.h"
#include "engine/core/Event.h"

namespace engine {
class Application;
}  // namespace engine

namespace game {

// Opens web links through the device and tells the game which could not be opened: at once when
// the system does not take one, or when its opener ends with a failure soon after. Created on first
// use (Of); from then on it reaps the device's openers every frame.
class LinkOpener final : public engine::IFrameSystem {
public:
    // An opener that fails later than this after the click is only logged: the player has moved on
    // (an opener that kept a browser in the foreground ends when the browser does).
    static constexpr double FailureShownWithinSeconds = 15.0;

    explicit LinkOpener(engine::Application& app);
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;
    ~LinkOpener() override;

    static LinkOpener& Of(engine::Application& app);

    void Open(const std::string& url);
    engine::Event<const std::string&> LinkFailedEvent;  // with the address that did not open

    void BeginFrame(engine::Application& app) override;

private:
    struct Opening {
        std::string url;
        double openedAt;  // real seconds of the application's clock
    };
    void Fail(const std::string& url, const char* why);

    engine::Application& _app;
    std::vector<Opening> _openings;  // started in the last FailureShownWithinSeconds
};

}  // namespace game
