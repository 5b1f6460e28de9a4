/*
 * Carries an avatar's title, emoji and icons from its owner to every client in the room. The Cmd
 * methods send a remote call when CanSend allows it, and the handlers registered in Awake carry it
 * out on each client. The owner's client takes the same path, so its own icons change through the
 * handlers too. Awake finds the view and the child objects that the other methods rely on. Between
 * OnEnable and OnDisable the canvas also follows advertisement and away events.
 */
#include "game/social/LocalCanvas.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextMarkup.h"
#include "game/core/Linker.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/services/AdsManager.h"
#include "game/world/Ownership.h"

namespace game {

void LocalCanvas::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"emojiTemplate", _emojiTemplate},
                               {"voiceIcon", _paths.voiceIcon},
                               {"mineVoiceIcon", _paths.mineVoiceIcon},
                               {"adIcon", _paths.adIcon},
                               {"namePanel", _paths.namePanel},
                               {"nameText", _paths.nameText},
                               {"canvas", _paths.canvas},
                               {"heightOffset", _heightOffset}});
}

// Handlers first: the room replays the buffered title as soon as it has created the avatar.
void LocalCanvas::Awake() {
    _voiceIcon = FindChild(_paths.voiceIcon);
    _mineVoiceIcon = FindChild(_paths.mineVoiceIcon);
    _adIcon = FindChild(_paths.adIcon);
    _namePanel = FindChild(_paths.namePanel);
    if (engine::GameObject* text = FindChild(_paths.nameText)) {
        _nameText = text->GetComponent<engine::Text>();
        if (_nameText) {
            // Keeps the authored colour before anything greys the label, since OnPlayerAwayChanged
            // goes back to it when the player returns.
            _titleColor = _nameText->color;
        }
    }
    if (engine::GameObject* canvas = FindChild(_paths.canvas)) {
        _canvas = &canvas->GetTransform();
    }
    _view = Object().GetComponent<NetworkView>();
    // Without a view no handler is registered and CanSend stays false, so the Cmd methods do
    // nothing. The children found above still serve direct calls such as SetPlayerTitle.
    if (!_view) {
        App().GetLog().Error(engine::Format("Canvas of {0} has no NetworkView.", Object().Name()));
        return;
    }
    // The names must match the strings the Cmd methods pass to Rpc, and the template types must
    // match their arguments in order. A change on one side needs the same change on the other.
    _view->RegisterRpc<int>("RpcSyncEmoji", [this](int, int index) { RpcSyncEmoji(index); });
    _view->RegisterRpc<bool>("RpcShowVoiceIcon", [this](int, bool show) { RpcShowVoiceIcon(show); });
    _view->RegisterRpc<bool>("RpcShowAdIcon", [this](int, bool show) { RpcShowAdIcon(show); });
    _view->RegisterRpc<std::string, int>(
        "RpcSetTitle", [this](int, const std::string& pName, int level) { SetPlayerTitle(pName, level); });
}

// Nobody sees titles while playing unconnected, and nobody their own.
void LocalCanvas::Start() {
    if (engine::GameObject* panel = _namePanel.Get();
        panel && (!IsClientConnected(App()) || IsLocallyOwned(Object()))) {
        panel->SetActive(false);
    }
}

engine::GameObject* LocalCanvas::FindChild(const std::string& path) {
    // An empty path counts as a part that was not authored and gives null without a log entry; a
    // path that finds nothing gives null and an error. Users of the stored references therefore
    // check them.
    if (path.empty()) {
        return nullptr;
    }
    engine::Transform* found = GetTransform().Find(path);
    if (!found) {
        App().GetLog().Error(engine::Format("Canvas of {0} has no {1}.", Object().Name(), path));
        return nullptr;
    }
    return &found->Owner();
}

void LocalCanvas::OnEnable() {
    // Either service may be absent; the canvas then simply follows the other one.
    if (AdsManager* ads = AdsManager::Instance(App())) {
        _adStarted = ads->AdStartedEvent.Subscribe([this] { OnAdStarted(); });
        _adEnded = ads->AdEndedEvent.Subscribe([this] { OnAdEnded(); });
    }
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        _awayChanged =
            net->PlayerAwayChangedEvent.Subscribe([this](const RoomPlayer& p) { OnPlayerAwayChanged(p); });
    }
}

void LocalCanvas::OnDisable() {
    // The handlers capture this, so they are cut off while the canvas is disabled; OnEnable
    // subscribes afresh.
    _adStarted.Disconnect();
    _adEnded.Disconnect();
    _awayChanged.Disconnect();
}

// While the owner's link is down the avatar stands still; its greyed title says why.
void LocalCanvas::OnPlayerAwayChanged(const RoomPlayer& player) {
    engine::Text* label = _nameText.Get();
    // The event can concern any player, so the actor number picks out the one canvas whose owner
    // went away or came back.
    if (label && _view && player.actorNumber == _view->OwnerActor()) {
        label->color = player.away ? glm::vec4(0.6f, 0.6f, 0.6f, 0.6f) : _titleColor;
    }
}

// Every avatar's canvas hears the local advertisement; only the local player's tells the room.
void LocalCanvas::OnAdStarted() {
    if (IsLocallyOwned(Object())) {
        App().GetLog().Info("Ad started");
        CmdShowAdIcon(true);
    }
}

void LocalCanvas::OnAdEnded() {
    if (IsLocallyOwned(Object())) {
        App().GetLog().Info("Ad ended");
        CmdShowAdIcon(false);
    }
}

bool LocalCanvas::CanSend() {
    // The view is tested first because the Cmd methods use it without a further check once this
    // returns true. On other players' avatars the result is false, so their canvases send nothing.
    return _view && IsLocallyOwned(Object());
}

void LocalCanvas::CmdShowEmoji(int index) {
    if (CanSend()) {
        _view->Rpc("RpcSyncEmoji", RpcTarget::All, MakeRpcArgs(index));
    }
}

void LocalCanvas::CmdShowVoiceIcon(bool show) {
    if (CanSend()) {
        _view->Rpc("RpcShowVoiceIcon", RpcTarget::All, MakeRpcArgs(show));
    }
}

void LocalCanvas::CmdShowAdIcon(bool show) {
    if (CanSend()) {
        _view->Rpc("RpcShowAdIcon", RpcTarget::All, MakeRpcArgs(show));
    }
}

void LocalCanvas::CmdSetTitle(const std::string& pName, int level) {
    if (CanSend()) {
        // The last argument makes the room keep this call and replay it to later joiners. The
        // emoji and icon calls are sent without it.
        _view->Rpc("RpcSetTitle", RpcTarget::All, MakeRpcArgs(pName, level), true);
    }
}

// The name comes from another player: shown as typed, its markup escaped so it cannot restyle the label.
void LocalCanvas::SetPlayerTitle(const std::string& nickName, int level) {
    engine::Text* label = _nameText.Get();
    if (!label) {
        return;
    }
    // Only the name is escaped, not the finished text, because the colour tags around the level
    // have to keep working. Level 7 and the name Ann give a coloured 7 followed by Ann; level 0 or
    // less gives Ann alone.
    const std::string name = engine::EscapeMarkup(nickName);
    label->text = level > 0 ? engine::Format("<color=#fac004>{0}</color> {1}", level, name) : name;
}

void LocalCanvas::ResetPosition(float height) {
    if (engine::Transform* canvas = _canvas.Get()) {
        glm::vec3 position = canvas->LocalPosition();
        // Set outright, not added to the old value, so repeated calls do not make the canvas
        // climb. An offset of 0.2 and a height of 1.8 give 2.0.
        position.y = _heightOffset + height;
        canvas->SetLocalPosition(position);
    }
}

// Emoji are not tracked: the template removes itself.
void LocalCanvas::RpcSyncEmoji(int index) {
    engine::Transform* canvas = _canvas.Get();
    engine::GameObject* emoji =
        canvas ? App().Instantiate(_emojiTemplate, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), canvas) : nullptr;
    if (!emoji) {
        return;
    }
    // Sets the pose relative to the canvas, so the emoji sits at the canvas origin and turns with
    // it.
    emoji->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    emoji->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    if (auto* image = emoji->GetComponentInChildren<engine::Image>()) {
        const Linker* linker = Linker::Instance(App());
        const Linker::Sprite* sprite = linker ? linker->GetEmojiByIndex(index) : nullptr;
        // Without a Linker or a sprite for the index the name becomes empty, which replaces
        // whatever sprite the template carried.
        image->sprite = sprite ? sprite->name : std::string();
    }
}

engine::GameObject* LocalCanvas::OwnVoiceIcon() {
    return IsLocallyOwned(Object()) ? _mineVoiceIcon.Get() : _voiceIcon.Get();
}

void LocalCanvas::RpcShowVoiceIcon(bool show) {
    if (engine::GameObject* icon = OwnVoiceIcon()) {
        icon->SetActive(show);
    }
}

void LocalCanvas::RpcShowAdIcon(bool show) {
    // A starting advertisement takes the voice icon down on this client. Its end does not bring
    // the icon back; that takes another RpcShowVoiceIcon call with true.
    if (engine::GameObject* icon = OwnVoiceIcon(); icon && show) {
        icon->SetActive(false);
    }
    App().GetLog().Info(engine::Format("Enable ad icon: {0}.", show));
    if (engine::GameObject* icon = _adIcon.Get()) {
        icon->SetActive(show);
    }
}

}  // namespace game
