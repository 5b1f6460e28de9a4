#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "game/activities/GameState.h"
#include "game/net/NetworkManager.h"
#include "game/social/PushToTalk.h"
#include "game/ui/NetworkMenu.h"
#include "game/world/IActionButtonHost.h"

namespace game {

class CinemaForceField;
class CinemaForceFieldPanel;
class CinemaShop;
class CinemaShopPanel;
class FlagFinalPanel;
class FlagGamePanel;
class FlagInitialPanel;
class FlagWaitingPanel;
class GamePlayerPanel;
class GridPanelsManager;
class IInteractable;
class IStatusIcons;
class LootboxSpawner;
class PortalController;
class PortalDialogPanel;
class ReceiveMoneyPanel;
class SendMoneyPanel;

// The menu of a location scene. It starts the location (the master stamps the room's start time,
// every client spawns its avatar and shows "Game") and is the one place through which the
// location's features show their panels and buttons.
class GameManager : public NetworkMenu, public IActionButtonHost {
public:
    static constexpr float NewLevelPanelDelay = 3.0f;  // seconds after the level change

    static GameManager* Instance(engine::Application& app);

    // Paths of the scene objects: "portalEffectCamera", "menuPanel", "playersListPanel",
    // "newLevelPanel", "ratePanel", "playerPanel", "actionButton", "expBoostButton",
    // "coinsBoostButton", "joinFlagButton", "cinemaNoTicketPanel", "cinemaExpBoostPanel",
    // "cinemaCoinsBoostPanel", "cinemaExitPanel", "cinemaShopPanel", "cinemaForceFieldPanel",
    // "portalPanel", "lootboxPanel", "statusBlock" (carries the status icons), "gridPanels" (the emoji and
    // animation picker), "flagInitialPanel", "flagWaitingPanel", "flagGamePanel", "flagFinalPanel"; the
    // buttons "exitButton", "lobbyButton", "settingsButton", "emojiButton", "animButton",
    // "cinemaExitButton" (leaves the cinema); "spawner": name of the scene's spawner object (the first
    // spawner of the scene when empty); "voiceTransmitLimit": seconds of one press of "Voice".
    // The social links: "sendMoneyPanel", "receiveMoneyPanel" and the buttons "playersButton",
    // "friendsButton".
    void Configure(const nlohmann::json& properties) override;

    void ShowActionButton(IInteractable& interactable) override;
    void HideActionButton(IInteractable& interactable) override;
    void HideActionButton();
    void OnActionButtonClicked();
    void ShowPlayerPanel(int actorNumber) override;  // the card of that room member
    void ShowSendMoneyPanel(PlayerRef targetPlayer);
    void ShowReceiveMoneyPanel(const PlayerRef& sender, int amount);

    void ShowBoostButtons(bool show);
    void OnExpBoostButtonClicked() { SetShown(_cinemaExpBoostPanel, true); }
    void OnCoinsBoostButtonClicked() { SetShown(_cinemaCoinsBoostPanel, true); }
    void ShowJoinFlagButton(bool show) { SetShown(_joinFlagButton, show); }
    void OnJoinFlagButtonClicked();
    void ShowFlagInitialPanel(int playersIn, int minAmount);
    void HideFlagInitialPanel();
    void ShowFlagWaitingPanel(float waitTime);
    void HideFlagWaitingPanel();
    void ShowFlagGamePanel(float gameTime, const std::vector<PlayerResult>& results,
                           const std::vector<PlayerRef>& playersList);
    void HideFlagGamePanel();
    void ShowFlagFinalPanel(const std::vector<PlayerResult>& results);
    void ShowCinemaNoTicketPanel(bool show) { SetShown(_cinemaNoTicketPanel, show); }
    void ShowCinemaExitPanel(bool show) { SetShown(_cinemaExitPanel, show); }
    void ShowCinemaShopPanel(CinemaShop& shop);
    void HideCinemaShopPanel();
    void ShowCinemaForceFieldPanel(CinemaForceField& forceField);
    void HideCinemaForceFieldPanel();
    void ShowPlayersListPanel(bool show) { SetShown(_playersListPanel, show); }
    void ShowMenuPanel(bool show) { SetShown(_menuPanel, show); }
    void ShowFriendsList() { ShowOverlayPanel("Friends"); }
    void ShowSettings() { ShowOverlayPanel("Settings"); }
    void ShowLobby() { ShowOverlayPanel("Lobby"); }
    void ShowEmojiPanel();
    void ShowAnimPanel();
    GridPanelsManager* GridPanels() const { return _gridPanels; }
    void ShowRatePanel();
    void ShowNewLevelPanel();
    void DoShowLevelPanel() { SetShown(_newLevelPanel, true); }
    void ShowPortalEffect();
    void ShowPortalDialogPanel(PortalController& portal);
    void HidePortalDialogPanel();
    void ShowStatusIcon(const std::string& iconName, float time);
    void HideStatusIcon(const std::string& iconName);
    PortalDialogPanel* PortalPanel() const { return _portalPanel.Get(); }
    void ExitCinema();
    void Exit();
    void ShowLootboxPanel();
    void HideLootboxPanel();
    LootboxSpawner* GetLootboxSpawner();  // the scene's own, or null

    IInteractable* ActiveInteractable() const { return _activeInteractable; }

    // The players this client has muted, by actor number: local, never sent nor stored, empty again
    // in every location. Ban of a listed player and unban of an unlisted one do nothing.
    void BanPlayer(int actorNumber);
    void UnbanPlayer(int actorNumber);
    bool IsPlayerBanned(int actorNumber) const;
    engine::Event<int> PlayerBannedEvent;
    engine::Event<int> PlayerUnbannedEvent;
    const PushToTalk& Voice() const { return _pushToTalk; }

protected:
    void Awake() override;
    void Start() override;
    void Update(float dt) override;  // push-to-talk
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Link {
        const char* key;
        engine::Ref<engine::GameObject> GameManager::*field;
    };
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool show);
    void ShowOverlayPanel(const std::string& name);
    std::string PathOf(const std::string& key) const;
    void SendRoomStartTime();
    void SpawnLocalPlayer();

    std::map<std::string, std::string> _paths;  // the authored paths by key, resolved at Awake
    std::string _spawnerName;
    engine::Ref<engine::GameObject> _portalEffectCamera;
    engine::Ref<engine::GameObject> _menuPanel;
    engine::Ref<engine::GameObject> _playersListPanel;
    engine::Ref<engine::GameObject> _newLevelPanel;
    engine::Ref<engine::GameObject> _ratePanel;
    engine::Ref<engine::GameObject> _playerPanel;
    engine::Ref<engine::GameObject> _actionButton;
    engine::Ref<engine::GameObject> _expBoostButton;
    engine::Ref<engine::GameObject> _coinsBoostButton;
    engine::Ref<engine::GameObject> _joinFlagButton;
    engine::Ref<engine::GameObject> _cinemaNoTicketPanel;
    engine::Ref<engine::GameObject> _cinemaExpBoostPanel;
    engine::Ref<engine::GameObject> _cinemaCoinsBoostPanel;
    engine::Ref<engine::GameObject> _cinemaExitPanel;
    engine::Ref<FlagInitialPanel> _flagInitialPanel;
    engine::Ref<FlagWaitingPanel> _flagWaitingPanel;
    engine::Ref<FlagGamePanel> _flagGamePanel;
    engine::Ref<FlagFinalPanel> _flagFinalPanel;
    engine::Ref<engine::GameObject> _statusBlock;
    engine::Ref<engine::GameObject> _lootboxPanel;
    engine::Ref<LootboxSpawner> _lootboxSpawner;
    engine::Ref<PortalDialogPanel> _portalPanel;
    engine::Ref<CinemaShopPanel> _cinemaShopPanel;
    engine::Ref<CinemaForceFieldPanel> _cinemaForceFieldPanel;
    GridPanelsManager* _gridPanels = nullptr;
    GamePlayerPanel* _gamePlayerPanel = nullptr;
    SendMoneyPanel* _sendMoneyPanel = nullptr;
    ReceiveMoneyPanel* _receiveMoneyPanel = nullptr;
    IInteractable* _activeInteractable = nullptr;  // what the action button acts on
    std::vector<int> _bannedPlayers;               // actor numbers, no duplicates
    PushToTalk _pushToTalk;
    engine::Connection _levelChanged;
};

}  // namespace game
