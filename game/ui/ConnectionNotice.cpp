#include "game/ui/ConnectionNotice.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "game/net/ConnectionKeeper.h"
#include "game/ui/UiLinks.h"

namespace game {

namespace {
const std::string kNoText;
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
    const ConnectionProblem problem = keeper ? keeper->Problem() : ConnectionProblem::None;
    const bool reachable = App().Device().IsNetworkReachable();  // else the overlay's warning tells
    const mp::protocol::RoomErrorCode refused =
        keeper ? keeper->LocationRefused() : mp::protocol::RoomErrorCode::Ok;
    const auto state = std::make_tuple(static_cast<int>(problem), keeper ? keeper->Attempt() : 0,
                                       keeper ? keeper->SecondsUntilRetry() : 0,
                                       keeper && keeper->IsRoomLost(), reachable, static_cast<int>(refused));
    if (state == _shownState) {
        return;
    }
    _shownState = state;
    const int seconds = std::get<2>(state);
    switch (problem) {
        case ConnectionProblem::Reconnecting:
            Show("Connection lost, reconnecting…",
                 seconds > 0 ? engine::Format("Attempt {0}; the next in {1} s.", keeper->Attempt(), seconds)
                             : engine::Format("Attempt {0}.", keeper->Attempt()),
                 false, true, false);
            return;
        case ConnectionProblem::CannotReach: {
            if (!reachable) {
                break;
            }
            const std::string address = keeper->ServerAddress();
            Show(address.empty() ? "Cannot reach the server: " + keeper->Cause()
                                 : "Cannot reach the server at " + address + ": " + keeper->Cause(),
                 seconds > 0 ? engine::Format("Next try in {0} s, or press Retry.", seconds) : "Trying…",
                 true, false, false);
            return;
        }
        case ConnectionProblem::KeyRefused:
            Show("The server refused the game's application key.",
                 "Start the game with the server's key in --app-key-file or RELAY_APP_KEY, then press Retry.",
                 true, false, false);
            return;
        case ConnectionProblem::Refused:
            Show("The server refused the login: " + keeper->Cause() + ".", "Press Retry to play here.", true,
                 false, false);
            return;
        case ConnectionProblem::None:
            break;
    }
    if (keeper && keeper->IsRoomLost()) {
        Show("The connection was lost for too long, and the room went on without you.",
             "You are back in the main menu; choose a location to play again.", false, false, true);
        return;
    }
    if (refused == mp::protocol::RoomErrorCode::AddressRoomLimit) {
        Show("Too many location games were opened from your network.",
             "Choose a location where others play, or try again when some games have ended.", false, false,
             true);
        return;
    }
    if (refused == mp::protocol::RoomErrorCode::ServerFull) {
        Show("The server is full right now and opens no new rooms.",
             "It serves the players already in their rooms first. Wait a minute, then choose a location "
             "again.",
             false, false, true);
        return;
    }
    if (refused == mp::protocol::RoomErrorCode::DirectoryUnreachable) {
        Show("The server cannot reach its list of rooms right now.",
             "This usually passes within seconds. Try again soon: choose the location again.", false, false,
             true);
        return;
    }
    if (refused == mp::protocol::RoomErrorCode::RoomLimit) {
        Show("The server has no place for another location game right now.",
             "Try again in a few minutes, or choose another location.", false, false, true);
        return;
    }
    SetShown(_window, false);
}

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
