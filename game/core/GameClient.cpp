/*
 * Builds one player's application from its options and wires the game into it before any scene is
 * loaded. The constructor sets up the mixer and the component types, then the outside services,
 * then the relay when a transport is given, and voice last. The order matters because voice looks
 * up the relay link made just before it. Objects made here are owned by the application's
 * services, and several of them refer to each other or to the stored options. Start is a separate
 * step that logs the profile and loads the first scene.
 */
#include "game/core/GameClient.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Format.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/MeshRenderer.h"
#include "game/activities/ActivitiesComponents.h"
#include "game/activities/FlagGameComponents.h"
#include "game/core/CoreComponents.h"
#include "game/core/PlayerData.h"
#include "game/economy/EconomyComponents.h"
#include "game/effects/EffectsComponents.h"
#include "game/net/ConnectionKeeper.h"
#include "game/net/NetComponents.h"
#include "game/net/NetworkManager.h"
#include "game/net/NetworkObjects.h"
#include "game/net/RelayLink.h"
#include "game/net/RelayVoiceTransport.h"
#include "game/services/GameMixer.h"
#include "game/services/ServicesComponents.h"
#include "game/social/MicrophonePicker.h"
#include "game/social/SocialComponents.h"
#include "game/ui/GameManager.h"
#include "game/ui/MenuComponents.h"
#include "game/world/WorldComponents.h"
#include "platform/ads/DesktopAdService.h"
#include "platform/analytics/AnalyticsCollector.h"
#include "platform/analytics/AnalyticsFile.h"
#include "platform/http/HttpClient.h"
#include "platform/remote/HttpRemoteConfig.h"
#include "platform/voice/VoiceService.h"

namespace game {

// Fills the registry that content names are resolved against, so it has to run before a scene or
// template is instantiated. NetworkManager and ConnectionKeeper are registered directly here; the
// other types come in through their group's own function.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    engine::RegisterRenderComponents(registry);
    engine::RegisterPhysicsComponents(registry);
    engine::RegisterAnimationComponents(registry);
    engine::RegisterAudioComponents(registry);
    RegisterCoreComponents(registry);
    RegisterWorldComponents(registry);
    registry.Register<NetworkManager>("NetworkManager");
    registry.Register<ConnectionKeeper>("ConnectionKeeper");
    RegisterNetComponents(registry);
    RegisterMenuComponents(registry);
    RegisterServicesComponents(registry);
    RegisterSocialComponents(registry);
    RegisterEffectsComponents(registry);
    RegisterEconomyComponents(registry);
    RegisterActivitiesComponents(registry);
    RegisterFlagGameComponents(registry);
}

GameClient::GameClient(ClientOptions options) : _options(std::move(options)) {
    // The options are copied into the config rather than moved, because _options is read again
    // below for services, relay and voice, and stays readable through Options().
    engine::AppConfig config;
    config.dataDir = _options.dataDir;
    config.contentDir = _options.contentDir;
    config.content = _options.content;
    config.seed = _options.seed;
    config.unguessable = _options.unguessable;
    config.clock = _options.clock;
    config.device = _options.device;
    config.isEditor = _options.isEditor;
    config.audioOutput = _options.audioOutput;
    _app = std::make_unique<engine::Application>(std::move(config));
    SetUpGameMixer(engine::AudioSystem::Of(*_app).Mixer());
    RegisterGameComponents(_app->ComponentTypes());
    RegisterWorldBehaviours(engine::StateMachineBehaviourTypes::Of(*_app));
    AddOutsideServices();
    // Without a transport neither RelayLink nor NetworkObjects is created, and AddVoice then finds
    // no link and adds no voice transport. With one, the link must come first because
    // NetworkObjects is built on its client.
    if (_options.makeTransport) {
        auto& app = *_app;
        auto& link = app.Services().Owned<RelayLink>([&] {
            return std::make_unique<RelayLink>(app, _options.makeTransport, _options.appKey,
                                               _options.serverAddress, _options.relaySettings);
        });
        app.Services().Owned<NetworkObjects>(
            [&] { return std::make_unique<NetworkObjects>(app, link.Client()); });
    }
    // Has to follow the relay block: called earlier, RelayLink::Of would find no link and voice
    // would stay local even in an online game.
    AddVoice();
}

GameClient::~GameClient() = default;

void GameClient::AddOutsideServices() {
    auto& app = *_app;
    // The services hold a pointer into _options, not their own object, so it is valid only while
    // this client lives. The deleted copy operations keep that address from changing.
    app.Services().Set<ServiceSettings>(&_options.services);
    // Owned keeps the object under its concrete type, and the later Set offers the same object
    // under its interface, so users of the interface do not depend on the desktop class.
    auto& ads = app.Services().Owned<platform::DesktopAdService>(
        [&] { return std::make_unique<platform::DesktopAdService>(_options.services.ads, app.GetLog()); });
    app.AddFrameSystem(ads);
    app.Services().Set<platform::IAdService>(&ads);
    auto& analytics = app.Services().Owned<platform::AnalyticsFile>([&] {
        return std::make_unique<platform::AnalyticsFile>(_options.dataDir, app.Clock(), app.GetLog());
    });
    app.Services().Set<platform::IAnalyticsService>(&analytics);
    // With an empty address no collector is made and no listener is set, so analytics events are
    // not forwarded.
    if (!_options.services.analyticsCollectorUrl.empty()) {
        auto& collector = app.Services().Owned<platform::AnalyticsCollector>([&] {
            return std::make_unique<platform::AnalyticsCollector>(
                platform::HttpClientOf(app), _options.services.analyticsCollectorUrl, app.GetLog());
        });
        app.AddFrameSystem(collector);
        // The listener holds the collector by reference, so it must not be called after the
        // collector is destroyed.
        analytics.SetListener([&collector](const nlohmann::ordered_json& event) { collector.Add(event); });
    }
    // With an empty address no IRemoteConfigSource is set here, so code that looks one up must
    // cope with its absence.
    if (!_options.services.remoteConfigUrl.empty()) {
        auto& remote = app.Services().Owned<platform::HttpRemoteConfig>([&] {
            return std::make_unique<platform::HttpRemoteConfig>(platform::HttpClientOf(app),
                                                                _options.services.remoteConfigUrl,
                                                                _options.dataDir, app.GetLog());
        });
        app.Services().Set<platform::IRemoteConfigSource>(&remote);
    }
}

void GameClient::AddVoice() {
    auto& app = *_app;
    // An explicit choice in the options wins; Auto falls back to the choice stored for this
    // player.
    const bool chosenByOption = _options.microphone.kind != platform::MicrophoneChoice::Kind::Auto;
    const auto microphone = chosenByOption ? _options.microphone : MicrophonePicker::StoredChoice(app);
    auto& voice = platform::VoiceService::Install(
        app, platform::MakeMicrophoneFactory(microphone, app.GetLog(), _options.audioOutput));
    // A muted talker's frames are dropped before they are decoded.
    voice.SetTalkerFilter([&app](int actor) {
        // The menu is looked up on each call because voice is installed before the first scene is
        // loaded. While there is no menu, nobody counts as banned.
        const GameManager* menu = GameManager::Instance(app);
        return menu && menu->IsPlayerBanned(actor);
    });
    if (RelayLink* link = RelayLink::Of(app)) {
        app.Services().Owned<RelayVoiceTransport>(
            [&] { return std::make_unique<RelayVoiceTransport>(app, link->Client(), voice); });
    }
}

void GameClient::Start() {
    // PlayerData::Of creates the profile on first use, so this also works when nothing has asked
    // for it yet.
    const PlayerData& profile = PlayerData::Of(*_app);
    _app->GetLog().Info(
        engine::Format("Profile: {0}, level {1} ({2}/{3} experience), money {4}, character {5}.",
                       profile.PlayerName(), profile.Level(), profile.Experience(), profile.CurrentLevelExp(),
                       profile.Money(), profile.CharacterIndex()));
    _app->LoadScene(0);
}

}  // namespace game
