/*
 * Hands links to the device and keeps a timed record of each one it accepts, so that a failure
 * reported in a later frame can be matched to its click. Open adds the records; BeginFrame drops
 * the old ones and then looks up the device's reported failures among the rest. A refusal at once
 * and a matched late failure both end in Fail, which logs the link and raises the event.
 */
#include "game/services/LinkOpener.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/Format.h"

namespace game {

LinkOpener::LinkOpener(engine::Application& app) : _app(app) {}

// The application's services end in no fixed order: the frame loop forgets this one first.
LinkOpener::~LinkOpener() {
    _app.RemoveFrameSystem(*this);
}

LinkOpener& LinkOpener::Of(engine::Application& app) {
    return app.OwnedFrameSystem<LinkOpener>([&] { return std::make_unique<LinkOpener>(app); });
}

void LinkOpener::Open(const std::string& url) {
    if (!_app.Device().OpenUrl(url)) {
        Fail(url, "the system did not take it");
        return;
    }
    _openings.push_back({url, _app.Time().unscaledTime});
}

void LinkOpener::BeginFrame(engine::Application& app) {
    const double now = app.Time().unscaledTime;
    // Expiry runs before the matching: a failure seen 16 seconds after the click finds no record
    // and is only logged, while one at exactly 15 still reaches the player.
    std::erase_if(_openings,
                  [now](const Opening& o) { return now - o.openedAt > FailureShownWithinSeconds; });
    for (const std::string& url : app.Device().TakeFailedLinks()) {
        const auto opening = std::find_if(_openings.begin(), _openings.end(),
                                          [&url](const Opening& o) { return o.url == url; });
        if (opening == _openings.end()) {
            app.GetLog().Info(engine::Format("The opener of the link {0} ended with a failure.", url));
            continue;
        }
        // One record goes per failure, the oldest for that address, so a second click on the same
        // link can still report its own. It is erased before Fail because a handler of the event
        // may call Open, which changes the vector and would invalidate the iterator.
        _openings.erase(opening);
        Fail(url, "its opener ended with a failure");
    }
}

void LinkOpener::Fail(const std::string& url, const char* why) {
    _app.GetLog().Error(engine::Format("The link {0} could not be opened: {1}.", url, why));
    LinkFailedEvent.Invoke(url);
}

}  // namespace game
