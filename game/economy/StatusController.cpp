/*
 * Keeps three benefits as start times in the preferences and works out from the clock whether each
 * still runs. A boost's start time must be stored before OnExpBoostSet or OnCoinsBoostSet, which
 * save the look of the effect and raise an event. The local player's avatar hears it, shows the
 * menu icon and calls RpcSpawnExp or RpcSpawnCoins on each client, or directly without a network
 * view. Those build the effect and start a routine that removes it when the time sent with the
 * call has passed. The ticket has only an icon, no effect.
 */
#include "game/economy/StatusController.h"

// Map: stored values and their readers; validity; the boost events; the avatar's effects and the
// remote calls that share them (also to a player who enters the room).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "engine/ui/Color.h"
#include "game/economy/PlayerStatusIconsBlock.h"
#include "game/effects/FollowTransformPosition.h"
#include "game/effects/PaintParticleSystem.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkView.h"
#include "game/ui/GameManager.h"
#include "game/world/Ownership.h"

namespace game {

namespace {
constexpr const char* CinemaTicketKey = "CinemaTicketTime";
constexpr const char* ExpBoostKey = "ExpBoostTime";
constexpr const char* CoinsBoostKey = "CoinsBoostTime";
constexpr const char* ExpFxIndexKey = "ExpFxIndex";
constexpr const char* ExpFxColorKey = "ExpFxColor";
constexpr const char* CoinsFxIndexKey = "CoinsFxIndex";
constexpr const char* WhiteText = "FFFFFF";

// The two boost events of one application.
struct BoostEvents {
    engine::Event<> expBoostSet;
    engine::Event<> coinsBoostSet;
};

BoostEvents& EventsOf(engine::Application& app) {
    return app.Services().Owned<BoostEvents>([] { return std::make_unique<BoostEvents>(); });
}

// Text that doesn't parse becomes date-time zero, so the seconds since the start far exceed each
// timer and the benefit counts as run out, with no separate test for it.
engine::DateTime ReadTime(engine::Application& app, const char* key) {
    const auto stored =
        engine::DateTime::FromIsoText(app.Prefs().GetString(key, ""), engine::DateTime::Kind::Local);
    return stored.value_or(engine::DateTime{0, engine::DateTime::Kind::Local});
}

void WriteTime(engine::Application& app, const char* key, const engine::DateTime& time) {
    app.Prefs().SetString(key, time.ToIsoText());
    app.Prefs().Save();
}

void WriteInt(engine::Application& app, const char* key, int value) {
    app.Prefs().SetInt(key, value);
    app.Prefs().Save();
}

double SecondsSince(engine::Application& app, const engine::DateTime& start) {
    return app.Clock().Now().TotalSecondsSince(start);
}

bool IsEffectIndex(int index) {
    return index >= 0 && index < StatusController::EffectCount;
}
}  // namespace

engine::DateTime StatusController::CinemaTicketTime(engine::Application& app) {
    return ReadTime(app, CinemaTicketKey);
}
void StatusController::SetCinemaTicketTime(engine::Application& app, const engine::DateTime& time) {
    WriteTime(app, CinemaTicketKey, time);
    CheckCinemaTicket(app);
}
engine::DateTime StatusController::ExpBoostTime(engine::Application& app) {
    return ReadTime(app, ExpBoostKey);
}
// Unlike the ticket's setter, this only stores. The icon and effect wait for OnExpBoostSet, and
// its event's handler returns early when it finds no running boost, so call this one first.
void StatusController::SetExpBoostTime(engine::Application& app, const engine::DateTime& time) {
    WriteTime(app, ExpBoostKey, time);
}
engine::DateTime StatusController::CoinsBoostTime(engine::Application& app) {
    return ReadTime(app, CoinsBoostKey);
}
void StatusController::SetCoinsBoostTime(engine::Application& app, const engine::DateTime& time) {
    WriteTime(app, CoinsBoostKey, time);
}
int StatusController::ExpFxIndex(engine::Application& app) {
    return app.Prefs().GetInt(ExpFxIndexKey, 0);
}
void StatusController::SetExpFxIndex(engine::Application& app, int index) {
    WriteInt(app, ExpFxIndexKey, index);
}
glm::vec4 StatusController::ExpFxColor(engine::Application& app) {
    return ColorFromText(app.Prefs().GetString(ExpFxColorKey, WhiteText));
}
void StatusController::SetExpFxColor(engine::Application& app, const glm::vec4& color) {
    app.Prefs().SetString(ExpFxColorKey, ColorToText(color));
    app.Prefs().Save();
}
int StatusController::CoinsFxIndex(engine::Application& app) {
    return app.Prefs().GetInt(CoinsFxIndexKey, 0);
}
void StatusController::SetCoinsFxIndex(engine::Application& app, int index) {
    WriteInt(app, CoinsFxIndexKey, index);
}

// The end is exclusive: with a start at 10:00:00 the ticket holds at 10:04:59 (299 < 300) and is
// gone at 10:05:00.
bool StatusController::HasCinemaTicket(engine::Application& app) {
    return SecondsSince(app, CinemaTicketTime(app)) < CinemaTicketTimer;
}
float StatusController::TicketTimeLeft(engine::Application& app) {
    return static_cast<float>(CinemaTicketTimer - SecondsSince(app, CinemaTicketTime(app)));
}
bool StatusController::HasExpBoost(engine::Application& app) {
    return SecondsSince(app, ExpBoostTime(app)) < ExpBoostTimer;
}
float StatusController::ExpBoostTimeLeft(engine::Application& app) {
    return static_cast<float>(ExpBoostTimer - SecondsSince(app, ExpBoostTime(app)));
}
bool StatusController::HasCoinsBoost(engine::Application& app) {
    return SecondsSince(app, CoinsBoostTime(app)) < CoinsBoostTimer;
}
float StatusController::CoinsBoostTimeLeft(engine::Application& app) {
    return static_cast<float>(CoinsBoostTimer - SecondsSince(app, CoinsBoostTime(app)));
}

void StatusController::CheckCinemaTicket(engine::Application& app) {
    if (GameManager* menu = GameManager::Instance(app); menu && HasCinemaTicket(app)) {
        menu->ShowStatusIcon(PlayerStatusIconsBlock::CINEMA_TICKET, TicketTimeLeft(app));
    }
}

// Each channel is at least 0.2, so the drawn colour is never close to black. Colour and index go
// into the preferences before the event, because CmdSpawnExpBoostParticle reads them from there
// and not from the event.
void StatusController::OnExpBoostSet(engine::Application& app) {
    engine::Random& rng = app.Rng();
    const float r = rng.Range(0.2f, 1.0f);
    const float g = rng.Range(0.2f, 1.0f);
    const float b = rng.Range(0.2f, 1.0f);
    SetExpFxColor(app, {r, g, b, 1.0f});
    SetExpFxIndex(app, rng.Range(0, EffectCount));
    ExpBoostSetEvent(app).Invoke();
}

void StatusController::OnCoinsBoostSet(engine::Application& app) {
    SetCoinsFxIndex(app, app.Rng().Range(0, EffectCount));
    CoinsBoostSetEvent(app).Invoke();
}

engine::Event<>& StatusController::ExpBoostSetEvent(engine::Application& app) {
    return EventsOf(app).expBoostSet;
}
engine::Event<>& StatusController::CoinsBoostSetEvent(engine::Application& app) {
    return EventsOf(app).coinsBoostSet;
}

std::string StatusController::ColorToText(const glm::vec4& color) {
    // NaN is turned into 0 first because std::clamp would let it through and std::lround has no
    // usable result for it. For example, 0.5 gives 127.5, which rounds to 128 and prints as 80;
    // 0.2 gives 51, printed as 33.
    const auto channel = [](float v) {
        return static_cast<int>(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f));
    };
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
    return text;
}

glm::vec4 StatusController::ColorFromText(const std::string& text) {
    return engine::ParseHtmlColor("#" + text).value_or(glm::vec4(1.0f));
}

void StatusController::Configure(const nlohmann::json& p) {
    const auto readNames = [](const nlohmann::json& list) {
        // Exactly EffectCount names are required, so that an index accepted by IsEffectIndex has a
        // slot in both arrays.
        if (!list.is_array() || list.size() != EffectCount) {
            throw std::invalid_argument("must list ten template names");
        }
        std::array<std::string, EffectCount> names;
        for (std::size_t i = 0; i < names.size(); ++i) {
            names[i] = list[i].get<std::string>();
        }
        return names;
    };
    engine::ReadProperties(p, {{"expBoostFx", _expBoostFx, readNames},
                               {"coinsBoostFx", _coinsBoostFx, readNames},
                               {"expFxHolder", _expFxHolderPath},
                               {"coinsFxHolder", _coinsFxHolderPath},
                               {"coinsFxRoot", _coinsFxRootPath},
                               {"coinsHolderOffset", _coinsHolderOffset, engine::ReadVec3}});
}

void StatusController::Awake() {
    const auto find = [this](const std::string& path) -> engine::Transform* {
        return path.empty() ? nullptr : GetTransform().Find(path);
    };
    _expFxHolder = find(_expFxHolderPath);
    _coinsFxHolder = find(_coinsFxHolderPath);
    _coinsFxRoot = find(_coinsFxRootPath);
    _view = Object().GetComponent<NetworkView>();
    if (!_view) {
        return;
    }
    // The argument types and their order must match what MakeRpcArgs packs in
    // CmdSpawnExpBoostParticle and SendEffectsTo: index, colour text, seconds left.
    _view->RegisterRpc<int, std::string, float>(
        "RpcSpawnExp", [this](int, int index, const std::string& color, float timeLeft) {
            RpcSpawnExp(index, color, timeLeft);
        });
    _view->RegisterRpc<int, float>(
        "RpcSpawnCoins", [this](int, int index, float timeLeft) { RpcSpawnCoins(index, timeLeft); });
}

// Each enabled avatar subscribes, remote ones included; the handlers sort out which of them acts.
// OnDisable drops the connections, since the lambdas hold this component.
void StatusController::OnEnable() {
    _expBoostSet = ExpBoostSetEvent(App()).Subscribe([this] { ExpBoostSet(); });
    _coinsBoostSet = CoinsBoostSetEvent(App()).Subscribe([this] { CoinsBoostSet(); });
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        _playerEntered = net->PlayerEnteredRoomEvent.Subscribe(
            [this](const RoomPlayer& newcomer) { SendEffectsTo(newcomer); });
    }
}

void StatusController::OnDisable() {
    _expBoostSet.Disconnect();
    _coinsBoostSet.Disconnect();
    _playerEntered.Disconnect();
}

// Every new scene shows the running benefits again.
void StatusController::Start() {
    // The preferences describe the player of this device, so a remote avatar must not act on them,
    // or it would show the local player's boosts as its own.
    if (!ActsForLocalPlayer()) {
        return;
    }
    CheckCinemaTicket(App());
    CmdSpawnExpBoostParticle();
    CmdSpawnCoinsBoostParticle();
}

void StatusController::OnDestroy() {
    // The experience effect is only told to follow its holder and is not parented to the avatar,
    // so it would stay behind unless destroyed here.
    if (engine::GameObject* effect = _expBoostObject.Get()) {
        App().Destroy(*effect);
    }
    // Once detached, the coins root no longer goes with the avatar.
    if (engine::Transform* root = _coinsFxRoot.Get(); root && root->Parent() == nullptr) {
        App().Destroy(root->Owner());
    }
}

bool StatusController::ActsForLocalPlayer() {
    return IsLocallyOwned(Object());
}

void StatusController::ExpBoostSet() {
    // The event reaches each enabled avatar in the application, so without this test remote ones
    // would try to spawn the effect too.
    if (ActsForLocalPlayer()) {
        CmdSpawnExpBoostParticle();
    }
}

void StatusController::CoinsBoostSet() {
    if (ActsForLocalPlayer()) {
        CmdSpawnCoinsBoostParticle();
    }
}

void StatusController::CmdSpawnExpBoostParticle() {
    engine::Application& app = App();
    if (!HasExpBoost(app)) {
        return;
    }
    // Seconds left are sent rather than the start time, so the receiving clients need not share
    // this device's clock or time zone. Reading them once lets the icon and the effect count down
    // from the same value.
    const float timeLeft = ExpBoostTimeLeft(app);
    if (GameManager* menu = GameManager::Instance(app)) {
        menu->ShowStatusIcon(PlayerStatusIconsBlock::EXP_BOOST, timeLeft);
    }
    const int index = ExpFxIndex(app);
    const std::string color = ColorToText(ExpFxColor(app));
    // With a view, this client gets its own effect through the same call as the others; a direct
    // call as well would build it twice.
    if (_view) {
        _view->Rpc("RpcSpawnExp", RpcTarget::All, MakeRpcArgs(index, color, timeLeft));
    } else {
        RpcSpawnExp(index, color, timeLeft);
    }
}

void StatusController::CmdSpawnCoinsBoostParticle() {
    engine::Application& app = App();
    if (!HasCoinsBoost(app)) {
        return;
    }
    const float timeLeft = CoinsBoostTimeLeft(app);
    if (GameManager* menu = GameManager::Instance(app)) {
        menu->ShowStatusIcon(PlayerStatusIconsBlock::COINS_BOOST, timeLeft);
    }
    const int index = CoinsFxIndex(app);
    if (_view) {
        _view->Rpc("RpcSpawnCoins", RpcTarget::All, MakeRpcArgs(index, timeLeft));
    } else {
        RpcSpawnCoins(index, timeLeft);
    }
}

// Someone who joins later missed the first call, so the owner repeats it for that player alone,
// with the time still left: a boost begun 600 seconds ago arrives with about 1200. Only the owner
// may send, because the boosts are read from this device's preferences, which say nothing about
// other players' avatars.
void StatusController::SendEffectsTo(const RoomPlayer& newcomer) {
    engine::Application& app = App();
    if (!_view || !_view->IsNetworked() || !_view->IsMine()) {
        return;
    }
    if (HasExpBoost(app)) {
        _view->RpcToPlayer("RpcSpawnExp", newcomer.actorNumber,
                           MakeRpcArgs(ExpFxIndex(app), ColorToText(ExpFxColor(app)), ExpBoostTimeLeft(app)));
    }
    if (HasCoinsBoost(app)) {
        _view->RpcToPlayer("RpcSpawnCoins", newcomer.actorNumber,
                           MakeRpcArgs(CoinsFxIndex(app), CoinsBoostTimeLeft(app)));
    }
}

engine::GameObject* StatusController::MakeEffect(const std::string& templateName) {
    if (templateName.empty()) {
        return nullptr;
    }
    return App().Instantiate(templateName, GetTransform().Position());
}

void StatusController::RpcSpawnExp(int index, const std::string& colorString, float timeLeft) {
    // These values can come from another client, so they are checked before one indexes an array
    // and the other sets a wait. The check precedes the removal of the old effect, which therefore
    // survives a bad call.
    if (!IsEffectIndex(index) || !std::isfinite(timeLeft)) {
        App().GetLog().Error(
            engine::Format("Can't show experience effect {0} of {1}.", index, Object().Name()));
        return;
    }
    // A new boost replaces the running effect. The old routine still waits, but it holds a
    // reference to the old object and so leaves the new one alone.
    if (engine::GameObject* old = _expBoostObject.Get()) {
        App().Destroy(*old);
    }
    engine::GameObject* effect = MakeEffect(_expBoostFx[static_cast<std::size_t>(index)]);
    _expBoostObject = effect;
    if (!effect) {
        return;
    }
    if (auto* paint = effect->GetComponent<PaintParticleSystem>()) {
        paint->Paint(ColorFromText(colorString));
    }
    auto* follow = effect->GetComponent<FollowTransformPosition>();
    if (engine::Transform* holder = _expFxHolder.Get(); follow && holder) {
        follow->SetFollow(*holder);
    }
    StartRoutine(DestroyAfter(App(), _expBoostObject, timeLeft));
}

void StatusController::RpcSpawnCoins(int index, float timeLeft) {
    if (!IsEffectIndex(index) || !std::isfinite(timeLeft)) {
        App().GetLog().Error(engine::Format("Can't show coins effect {0} of {1}.", index, Object().Name()));
        return;
    }
    if (engine::GameObject* old = _coinsBoostObject.Get()) {
        App().Destroy(*old);
    }
    if (engine::Transform* root = _coinsFxRoot.Get()) {
        root->Owner().SetActive(true);
        // From here on the root is no longer a child of the avatar, and OnDestroy recognises this
        // by the missing parent.
        root->SetParent(nullptr, true);
    }
    engine::GameObject* effect = MakeEffect(_coinsBoostFx[static_cast<std::size_t>(index)]);
    _coinsBoostObject = effect;
    if (!effect) {
        return;
    }
    if (engine::Transform* holder = _coinsFxHolder.Get()) {
        effect->GetTransform().SetParent(holder, false);
        effect->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    }
    StartRoutine(DestroyAfter(App(), _coinsBoostObject, timeLeft));
}

// Static, with the reference copied into the coroutine, so after the wait it touches no member of
// the component and looks only at the effect it was started for, even when a newer one has taken
// its place.
engine::Routine StatusController::DestroyAfter(engine::Application& app,
                                               engine::Ref<engine::GameObject> effect, float seconds) {
    co_await engine::WaitSeconds{seconds};
    if (engine::GameObject* shown = effect.Get()) {
        app.Destroy(*shown);
    }
}

// The height replaces the old y rather than adding to it, so with the default offset repeated
// calls agree: a height of 1.8 puts the holder at y = 1.8 + 0.3 = 2.1 each time.
void StatusController::ResetCoinsHolderPosition(float height) {
    if (engine::Transform* holder = _coinsFxHolder.Get()) {
        const glm::vec3 local = holder->LocalPosition();
        holder->SetLocalPosition(glm::vec3(local.x, height, local.z) + _coinsHolderOffset);
    }
}

}  // namespace game
