/*
 * Turns the connection keeper's state into one small window with a message, a detail line and the
 * buttons that fit the situation. Update polls the keeper each frame, packs what it sees into a
 * tuple and rewrites the window when that tuple differs from the last one shown. Link problems
 * come first, then a lost room, then a refused location; with none of these the window is hidden.
 * The buttons change nothing here: they call the keeper, and the result shows up in a later
 * Update.
 */
#include "game/ui/ConnectionNotice.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "game/net/ConnectionKeeper.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/UiLinks.h"

namespace game {

namespace {
// Lets Message() return a reference that stays valid when there is no text component.
const std::string kNoText;

// The texts' name of a refused location ("…Detail" names the advice under it), or null.
const char* RefusalTextName(mp::protocol::RoomErrorCode refused) {
    switch (refused) {
        case mp::protocol::RoomErrorCode::AddressRoomLimit:
            return "ConnectionAddressRoomLimit";
        case mp::protocol::RoomErrorCode::ServerFull:
            return "ConnectionServerFull";
        case mp::protocol::RoomErrorCode::DirectoryUnreachable:
            return "ConnectionDirectoryUnreachable";
        case mp::protocol::RoomErrorCode::RoomLimit:
            return "ConnectionRoomLimit";
        // Covers Ok and the codes without a text of their own; Update then shows no refusal.
        default:
            return nullptr;
    }
}
}  // namespace

void ConnectionNotice::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"window", _paths.window},
                               {"messageText", _paths.messageText},
                               {"detailText", _paths.detailText},
                               {"retryButton", _paths.retryButton},
                               {"menuButton", _paths.menuButton},
                               {"okButton", _paths.okButton}});
}

void ConnectionNotice::Awake() {
    _window = FindLinked(*this, _paths.window);
    _message = FindLinkedComponent<engine::Text>(*this, _paths.messageText);
    _detail = FindLinkedComponent<engine::Text>(*this, _paths.detailText);
    _retryButton = FindLinked(*this, _paths.retryButton);
    _menuButton = FindLinked(*this, _paths.menuButton);
    _okButton = FindLinked(*this, _paths.okButton);
    // The keeper is looked up at the moment of the click, not captured in Awake, so the buttons do
    // nothing if there is none at that time.
    auto keeper = [this] { return ConnectionKeeper::Instance(App()); };
    BindButton(*this, _paths.retryButton, [keeper] {
        if (ConnectionKeeper* k = keeper()) {
            k->RetryNow();
        }
    });
    BindButton(*this, _paths.menuButton, [keeper] {
        if (ConnectionKeeper* k = keeper()) {
            k->LeaveToMainMenu();
        }
    });
    BindButton(*this, _paths.okButton, [keeper] {
        if (ConnectionKeeper* k = keeper()) {
            k->DismissRoomLost();
        }
    });
    SetShown(_window, false);
}

// Tests the whole hierarchy, so the notice also counts as hidden when an object above the window
// is inactive.
bool ConnectionNotice::IsShown() const {
    const engine::GameObject* window = _window.Get();
    return window && window->ActiveInHierarchy();
}

const std::string& ConnectionNotice::Message() const {
    const engine::Text* message = _message.Get();
    return message ? message->text : kNoText;
}

void ConnectionNotice::Update(float) {
    const ConnectionKeeper* keeper = ConnectionKeeper::Instance(App());
    // Without a keeper the problem is None, which is why the cases of the switch below may use the
    // pointer unchecked.
    const ConnectionProblem problem = keeper ? keeper->Problem() : ConnectionProblem::None;
    const bool reachable = App().Device().IsNetworkReachable();  // else the overlay's warning tells
    const mp::protocol::RoomErrorCode refused =
        keeper ? keeper->LocationRefused() : mp::protocol::RoomErrorCode::Ok;
    LocalizationManager& texts = LocalizationManager::Of(App());
    // Includes the language, so switching it rewrites a notice already on screen, and the
    // countdown, so the seconds tick. Any further value that should refresh the texts by itself
    // has to join this tuple and the type of _shownState.
    const auto state =
        std::make_tuple(static_cast<int>(problem), keeper ? keeper->Attempt() : 0,
                        keeper ? keeper->SecondsUntilRetry() : 0, keeper && keeper->IsRoomLost(), reachable,
                        static_cast<int>(refused), static_cast<int>(texts.Language()));
    if (state == _shownState) {
        return;
    }
    _shownState = state;
    const auto text = [&](const char* name) { return texts.GetText(name); };
    // Element 2 is SecondsUntilRetry; changing the order of the tuple means changing this index.
    const int seconds = std::get<2>(state);
    switch (problem) {
        case ConnectionProblem::Reconnecting:
            Show(text("ConnectionReconnecting"),
                 seconds > 0 ? engine::Format(text("ConnectionAttemptNext"), keeper->Attempt(), seconds)
                             : engine::Format(text("ConnectionAttempt"), keeper->Attempt()),
                 false, true, false);
            return;
        case ConnectionProblem::CannotReach: {
            if (!reachable) {
                // Leaves the switch, not the method: a lost room or a refused location can still
                // be shown below, otherwise the window is hidden.
                break;
            }
            const std::string address = keeper->ServerAddress();
            // The address is an extra first argument, so the two texts differ in their number of
            // placeholders.
            Show(address.empty() ? engine::Format(text("ConnectionCannotReach"), keeper->Cause())
                                 : engine::Format(text("ConnectionCannotReachAt"), address, keeper->Cause()),
                 seconds > 0 ? engine::Format(text("ConnectionNextTry"), seconds) : text("ConnectionTrying"),
                 true, false, false);
            return;
        }
        case ConnectionProblem::KeyRefused:
            Show(text("ConnectionKeyRefused"), text("ConnectionKeyRefusedDetail"), true, false, false);
            return;
        case ConnectionProblem::Refused:
            Show(engine::Format(text("ConnectionLoginRefused"), keeper->Cause()),
                 text("ConnectionLoginRefusedDetail"), true, false, false);
            return;
        case ConnectionProblem::None:
            break;
    }
    // Reached when the switch showed nothing, so a link problem on display takes precedence over a
    // lost room.
    if (keeper && keeper->IsRoomLost()) {
        Show(text("ConnectionRoomLost"), text("ConnectionRoomLostDetail"), false, false, true);
        return;
    }
    if (const char* name = RefusalTextName(refused)) {
        // The advice is found by suffix: "ConnectionServerFull" takes its second line from
        // "ConnectionServerFullDetail". A new name in RefusalTextName therefore needs both texts.
        Show(text(name), text((std::string(name) + "Detail").c_str()), false, false, true);
        return;
    }
    SetShown(_window, false);
}

// Sets all three buttons on each call, so none stays visible from the previous notice. A missing
// text or button is skipped.
void ConnectionNotice::Show(const std::string& message, const std::string& detail, bool retry, bool menu,
                            bool ok) {
    SetShown(_window, true);
    if (engine::Text* text = _message.Get()) {
        text->text = message;
    }
    if (engine::Text* text = _detail.Get()) {
        text->text = detail;
    }
    SetShown(_retryButton, retry);
    SetShown(_menuButton, menu);
    SetShown(_okButton, ok);
}

void ConnectionNotice::SetShown(const engine::Ref<engine::GameObject>& object, bool show) {
    if (engine::GameObject* o = object.Get()) {
        o->SetActive(show);
    }
}

}  // namespace game
