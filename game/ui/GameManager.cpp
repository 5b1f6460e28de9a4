/*
 * Runs the in-location menu: it links the panels and buttons, starts the location and gives other
 * game code one place to open and close its panels. Configure collects the paths, Awake resolves
 * them into references and registers the services, and Start spawns the avatar and opens the game
 * panel. Most of the Show and Hide methods forward to a linked panel and do nothing if it is
 * absent, so a location may leave panels out. The object also holds the current interactable
 * behind the action button and the list of banned players.
 */
#include "game/ui/GameManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "engine/ui/Button.h"
#include "game/activities/CinemaForceFieldPanel.h"
#include "game/activities/CinemaShopPanel.h"
#include "game/activities/FlagFinalPanel.h"
#include "game/activities/FlagGameMarker.h"
#include "game/activities/FlagGamePanel.h"
#include "game/activities/FlagInitialPanel.h"
#include "game/activities/FlagWaitingPanel.h"
#include "game/activities/PortalDialogPanel.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"
#include "game/economy/LootboxSpawner.h"
#include "game/net/ConnectionKeeper.h"
#include "game/net/EventCodes.h"
#include "game/net/NetworkManager.h"
#include "game/net/PackedDateTime.h"
#include "game/net/Spawner.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticManager.h"
#include "game/services/SoundManager.h"
#include "game/social/GamePlayerPanel.h"
#include "game/social/GridPanelsManager.h"
#include "game/social/ReceiveMoneyPanel.h"
#include "game/social/SendMoneyPanel.h"
#include "game/ui/GlobalMenu.h"
#include "game/ui/IStatusIcons.h"
#include "game/ui/UiLinks.h"
#include "game/world/IInteractable.h"
#include "multiplayer/client/RelayClient.h"

namespace game {

namespace {
// The same name must be used to register the callback in Awake and to schedule it in
// ShowNewLevelPanel.
constexpr const char* NewLevelInvoke = "DoShowLevelPanel";
}

GameManager* GameManager::Instance(engine::Application& app) {
    return app.Services().Get<GameManager>();
}

void GameManager::Configure(const nlohmann::json& p) {
    NetworkMenu::Configure(p);
    // Takes in each property with a string value, so a new path needs no change here, just a
    // PathOf call with its key. Numbers such as voiceTransmitLimit are skipped and read below.
    for (const auto& [key, value] : p.items()) {
        if (value.is_string()) {
            _paths[key] = value.get<std::string>();
        }
    }
    engine::ReadProperties(
        p, {{"spawner", _spawnerName},
            engine::Property::Applied("voiceTransmitLimit", [this](const nlohmann::json& limit) {
                _pushToTalk.SetLimit(limit.get<float>());
            })});
}

void GameManager::Awake() {
    App().Services().Set<GameManager>(this);
    App().Services().Set<IActionButtonHost>(this);
    // Pairs a property key with the member that receives the object. A panel needed as a plain
    // object gets a row here; those needed as a component are linked one by one further down.
    const Link links[] = {
        {"portalEffectCamera", &GameManager::_portalEffectCamera},
        {"menuPanel", &GameManager::_menuPanel},
        {"playersListPanel", &GameManager::_playersListPanel},
        {"newLevelPanel", &GameManager::_newLevelPanel},
        {"ratePanel", &GameManager::_ratePanel},
        {"playerPanel", &GameManager::_playerPanel},
        {"actionButton", &GameManager::_actionButton},
        {"expBoostButton", &GameManager::_expBoostButton},
        {"coinsBoostButton", &GameManager::_coinsBoostButton},
        {"joinFlagButton", &GameManager::_joinFlagButton},
        {"cinemaNoTicketPanel", &GameManager::_cinemaNoTicketPanel},
        {"cinemaExpBoostPanel", &GameManager::_cinemaExpBoostPanel},
        {"cinemaCoinsBoostPanel", &GameManager::_cinemaCoinsBoostPanel},
        {"cinemaExitPanel", &GameManager::_cinemaExitPanel},
        {"statusBlock", &GameManager::_statusBlock},
        {"lootboxPanel", &GameManager::_lootboxPanel},
    };
    for (const Link& link : links) {
        this->*link.field = FindLinked(*this, PathOf(link.key));
    }
    _flagInitialPanel = FindLinkedComponent<FlagInitialPanel>(*this, PathOf("flagInitialPanel"));
    _flagWaitingPanel = FindLinkedComponent<FlagWaitingPanel>(*this, PathOf("flagWaitingPanel"));
    _flagGamePanel = FindLinkedComponent<FlagGamePanel>(*this, PathOf("flagGamePanel"));
    _flagFinalPanel = FindLinkedComponent<FlagFinalPanel>(*this, PathOf("flagFinalPanel"));
    // Uses the object linked by the loop above, so this has to stay after it. The same goes for
    // the action button and the player panel below.
    if (_joinFlagButton) {
        if (auto* button = _joinFlagButton->GetComponent<engine::Button>()) {
            button->onClick.AddListener(this, [this] { OnJoinFlagButtonClicked(); });
        }
    }
    _portalPanel = FindLinkedComponent<PortalDialogPanel>(*this, PathOf("portalPanel"));
    _cinemaShopPanel = FindLinkedComponent<CinemaShopPanel>(*this, PathOf("cinemaShopPanel"));
    _cinemaForceFieldPanel =
        FindLinkedComponent<CinemaForceFieldPanel>(*this, PathOf("cinemaForceFieldPanel"));
    if (_actionButton) {
        if (auto* button = _actionButton->GetComponent<engine::Button>()) {
            button->onClick.AddListener(this, [this] { OnActionButtonClicked(); });
        }
    }
    BindButton(*this, PathOf("exitButton"), [this] { Exit(); });
    BindButton(*this, PathOf("lobbyButton"), [this] { ShowLobby(); });
    BindButton(*this, PathOf("settingsButton"), [this] { ShowSettings(); });
    BindButton(*this, PathOf("cinemaExitButton"), [this] { ExitCinema(); });
    _gridPanels = FindLinkedComponent<GridPanelsManager>(*this, PathOf("gridPanels"));
    BindButton(*this, PathOf("emojiButton"), [this] { ShowEmojiPanel(); });
    BindButton(*this, PathOf("animButton"), [this] { ShowAnimPanel(); });
    BindButton(*this, PathOf("playersButton"),
               [this] { ShowPlayersListPanel(!_playersListPanel || !_playersListPanel->ActiveSelf()); });
    BindButton(*this, PathOf("friendsButton"), [this] { ShowFriendsList(); });
    _gamePlayerPanel = _playerPanel ? _playerPanel->GetComponent<GamePlayerPanel>() : nullptr;
    _sendMoneyPanel = FindLinkedComponent<SendMoneyPanel>(*this, PathOf("sendMoneyPanel"));
    _receiveMoneyPanel = FindLinkedComponent<ReceiveMoneyPanel>(*this, PathOf("receiveMoneyPanel"));
    RegisterInvokable(NewLevelInvoke, [this] { DoShowLevelPanel(); });
    // Here the base runs last, when the panels are linked and the level callback is registered.
    NetworkMenu::Awake();
}

// Looks the key up with find because operator[] would insert an entry and could not be used in a
// const method. An unknown key gives an empty string.
std::string GameManager::PathOf(const std::string& key) const {
    const auto it = _paths.find(key);
    return it == _paths.end() ? std::string() : it->second;
}

// Withdraws both registrations made in Awake before the base is torn down, so the services do not
// keep pointing at a destroyed object.
void GameManager::OnDestroy() {
    App().Services().Clear<IActionButtonHost>(this);
    App().Services().Clear<GameManager>(this);
    NetworkMenu::OnDestroy();
}

void GameManager::OnEnable() {
    NetworkMenu::OnEnable();
    // The lambda captures this, so the subscription is tied to the enabled state and cut in
    // OnDisable. Level changes while the object is disabled open no panel.
    _levelChanged = PlayerData::Of(App()).LevelChangedEvent.Subscribe([this] { ShowNewLevelPanel(); });
}

void GameManager::OnDisable() {
    _levelChanged.Disconnect();
    NetworkMenu::OnDisable();
}

void GameManager::Start() {
    SendRoomStartTime();
    SpawnLocalPlayer();
    ShowPanel("Game");
    if (AdsManager* ads = AdsManager::Instance(App())) {
        ads->EnableTimerAds(true);
        ads->ShowAdOnLocationStart();
    }
    // Counterpart of the ForceMuteAll in ShowPortalEffect, so a location does not begin with that
    // mute still in force.
    SoundManager::ForceUnMuteAll(App());
    if (PlayerData::Of(App()).IsWaitingForRatePanel()) {
        ShowRatePanel();
    }
    if (AnalyticManager* analytics = AnalyticManager::Instance(App())) {
        analytics->GameStarted();
        analytics->PlayerLevel(PlayerData::Of(App()).Level());
    }
}

// Restricted to the master client, so that one client announces the start time and not each one
// that enters. The content is an array with the packed local time as its single element.
void GameManager::SendRoomStartTime() {
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net || !net->IsMasterClient()) {
        return;
    }
    const auto packed = PackLocalDateTime(App().Clock());
    net->RaiseEvent(ROOM_START_TIME_MESSAGE_CODE, ReceiverGroup::All, EventCaching::AddToGlobalCache,
                    EventContent(mp::protocol::ValueArray{mp::protocol::Value(packed)}));
}

void GameManager::SpawnLocalPlayer() {
    Spawner* spawner = nullptr;
    // The configured name is tried first. If it is empty, matches nothing or names an object
    // without a Spawner, the search by type below takes over.
    if (engine::GameObject* named = _spawnerName.empty() ? nullptr : App().Find(_spawnerName)) {
        spawner = named->GetComponent<Spawner>();
    }
    if (!spawner) {
        spawner = App().FindObjectOfType<Spawner>();
    }
    if (!spawner) {
        App().GetLog().Error("The location has no spawner: the player gets no avatar.");
        // Ends just the spawning; Start carries on with the panel, ads and analytics.
        return;
    }
    spawner->Spawn(false);
}

void GameManager::SetShown(const engine::Ref<engine::GameObject>& object, bool show) {
    if (object) {
        object->SetActive(show);
    }
}

void GameManager::ShowOverlayPanel(const std::string& name) {
    if (GlobalMenu* overlay = GlobalMenu::Instance(App())) {
        overlay->ShowPanelOnTop(name);
    }
}

void GameManager::ShowActionButton(IInteractable& interactable) {
    SetShown(_actionButton, true);
    // The latest caller takes over the button, even when another interactable still held it.
    _activeInteractable = &interactable;
}

// Ignores a caller that no longer holds the button. If A shows it, B takes it over and A then
// hides it, the button stays visible for B; this is why interactables pass themselves in.
void GameManager::HideActionButton(IInteractable& interactable) {
    if (_activeInteractable == &interactable) {
        HideActionButton();
    }
}

// Clears the button whoever holds it, and forgets the interactable so that a later click reaches
// nothing.
void GameManager::HideActionButton() {
    SetShown(_actionButton, false);
    _activeInteractable = nullptr;
}

void GameManager::OnActionButtonClicked() {
    if (_activeInteractable) {
        _activeInteractable->Interact();
    }
}

void GameManager::ShowEmojiPanel() {
    if (_gridPanels) {
        _gridPanels->ShowPanel(GridPanelsType::Emoji);
    }
}

void GameManager::ShowAnimPanel() {
    if (_gridPanels) {
        _gridPanels->ShowPanel(GridPanelsType::Animations);
    }
}

void GameManager::ShowPlayerPanel(int actorNumber) {
    if (_gamePlayerPanel) {
        _gamePlayerPanel->Show(actorNumber);
    }
}

void GameManager::ShowSendMoneyPanel(PlayerRef targetPlayer) {
    if (_sendMoneyPanel) {
        // The player reference was taken by value, so it can be moved on to the panel without
        // another copy.
        _sendMoneyPanel->Show(std::move(targetPlayer));
    }
}

void GameManager::ShowReceiveMoneyPanel(const PlayerRef& sender, int amount) {
    if (_receiveMoneyPanel) {
        _receiveMoneyPanel->Show(sender, amount);
    }
}

void GameManager::ShowBoostButtons(bool show) {
    SetShown(_expBoostButton, show);
    SetShown(_coinsBoostButton, show);
}

void GameManager::OnJoinFlagButtonClicked() {
    // The marker is looked up on each click, so the button has no effect in a location without
    // one.
    if (FlagGameMarker* marker = FlagGameMarker::Instance(App())) {
        marker->LocalPlayerJoinGame();
    }
}

void GameManager::ShowFlagInitialPanel(int playersIn, int minAmount) {
    if (_flagInitialPanel) {
        _flagInitialPanel->Show(playersIn, minAmount);
    }
}

void GameManager::HideFlagInitialPanel() {
    if (_flagInitialPanel) {
        _flagInitialPanel->Hide();
    }
}

void GameManager::ShowFlagWaitingPanel(float waitTime) {
    if (_flagWaitingPanel) {
        _flagWaitingPanel->Show(waitTime);
    }
}

void GameManager::HideFlagWaitingPanel() {
    if (_flagWaitingPanel) {
        _flagWaitingPanel->Hide();
    }
}

void GameManager::ShowFlagGamePanel(float gameTime, const std::vector<PlayerResult>& results,
                                    const std::vector<PlayerRef>& playersList) {
    if (_flagGamePanel) {
        _flagGamePanel->Show(gameTime, results, playersList);
    }
}

void GameManager::HideFlagGamePanel() {
    if (_flagGamePanel) {
        _flagGamePanel->Hide();
    }
}

void GameManager::ShowFlagFinalPanel(const std::vector<PlayerResult>& results) {
    if (_flagFinalPanel) {
        _flagFinalPanel->Show(results);
    }
}

void GameManager::ShowRatePanel() {
    // Clearing the request first means the next Start does not open the panel again for the same
    // request.
    PlayerData::Of(App()).SetIsWaitingForRatePanel(false);
    SetShown(_ratePanel, true);
}

void GameManager::ShowNewLevelPanel() {
    // Delays the panel by NewLevelPanelDelay after the level event; the call resolves to
    // DoShowLevelPanel through the name registered in Awake.
    Invoke(NewLevelInvoke, NewLevelPanelDelay);
}

void GameManager::ShowPortalEffect() {
    // The effect camera goes on before the player's camera goes off, so with both present there is
    // no moment without an active camera.
    SetShown(_portalEffectCamera, true);
    SoundManager::ForceMuteAll(App());
    Linker* linker = Linker::Instance(App());
    if (engine::Transform* camera = linker ? linker->CameraTransform() : nullptr) {
        camera->Owner().SetActive(false);
    }
    HideActivePanels();
}

void GameManager::ShowPortalDialogPanel(PortalController& portal) {
    if (PortalDialogPanel* panel = _portalPanel.Get()) {
        panel->Show(portal);
    }
}

void GameManager::HidePortalDialogPanel() {
    if (PortalDialogPanel* panel = _portalPanel.Get()) {
        panel->Hide();
    }
}

void GameManager::ShowStatusIcon(const std::string& iconName, float time) {
    // Asks the status block for the interface, not a concrete class, so any component implementing
    // IStatusIcons can serve. The conditional covers a missing block, the if a block without such
    // a component.
    if (IStatusIcons* icons = _statusBlock ? _statusBlock->GetComponent<IStatusIcons>() : nullptr) {
        icons->ShowStatusIcon(iconName, time);
    }
}

void GameManager::HideStatusIcon(const std::string& iconName) {
    if (IStatusIcons* icons = _statusBlock ? _statusBlock->GetComponent<IStatusIcons>() : nullptr) {
        icons->HideStatusIcon(iconName);
    }
}

void GameManager::ShowCinemaShopPanel(CinemaShop& shop) {
    if (CinemaShopPanel* panel = _cinemaShopPanel.Get()) {
        panel->Show(shop);
    }
}

void GameManager::HideCinemaShopPanel() {
    if (CinemaShopPanel* panel = _cinemaShopPanel.Get()) {
        panel->Hide();
    }
}

void GameManager::ShowCinemaForceFieldPanel(CinemaForceField& forceField) {
    if (CinemaForceFieldPanel* panel = _cinemaForceFieldPanel.Get()) {
        panel->Show(forceField);
    }
}

void GameManager::HideCinemaForceFieldPanel() {
    if (CinemaForceFieldPanel* panel = _cinemaForceFieldPanel.Get()) {
        panel->Hide();
    }
}

void GameManager::ExitCinema() {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        // Goes back to the location kept in the player's data as the one before the portal.
        // Without a network manager the click does nothing.
        net->JoinOrCreateLocation(PlayerData::Of(App()).PrePortalLocation());
    }
}

// Also without a room (the link is down, or the game runs offline) the player gets out.
void GameManager::Exit() {
    if (ConnectionKeeper* keeper = ConnectionKeeper::Instance(App())) {
        keeper->LeaveToMainMenu();
    } else {
        // With no keeper to handle the departure, the scene is loaded directly.
        App().LoadScene(0);
    }
}

void GameManager::ShowLootboxPanel() {
    SetShown(_lootboxPanel, true);
    App().GetLog().Info("Lootbox show");
}

void GameManager::HideLootboxPanel() {
    SetShown(_lootboxPanel, false);
    App().GetLog().Info("Lootbox hide");
}

LootboxSpawner* GameManager::GetLootboxSpawner() {
    // The scene is searched on the first request and the result kept. A search that finds nothing
    // is repeated on the next call, so the spawner may appear later; callers must expect null.
    if (!_lootboxSpawner) {
        _lootboxSpawner = App().FindObjectOfType<LootboxSpawner>();
    }
    return _lootboxSpawner.Get();
}

void GameManager::Update(float dt) {
    _pushToTalk.Update(App(), dt);
}

void GameManager::BanPlayer(int actorNumber) {
    // A second ban of the same player is ignored, which keeps the list free of duplicates and
    // raises the event once per ban.
    if (IsPlayerBanned(actorNumber)) {
        return;
    }
    // Added before the event, so a listener that calls IsPlayerBanned already gets true.
    _bannedPlayers.push_back(actorNumber);
    PlayerBannedEvent(actorNumber);
}

void GameManager::UnbanPlayer(int actorNumber) {
    // std::erase returns the number of elements removed, so unbanning someone who was not banned
    // raises no event. The entry is gone by the time listeners run.
    if (std::erase(_bannedPlayers, actorNumber) > 0) {
        PlayerUnbannedEvent(actorNumber);
    }
}

bool GameManager::IsPlayerBanned(int actorNumber) const {
    return std::find(_bannedPlayers.begin(), _bannedPlayers.end(), actorNumber) != _bannedPlayers.end();
}

}  // namespace game
