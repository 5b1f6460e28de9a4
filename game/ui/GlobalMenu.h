#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"
#include "game/core/IGainEffects.h"
#include "game/services/SoundManager.h"
#include "game/ui/NetworkMenu.h"
#include "game/ui/PanelStack.h"

namespace game {

class AdTimeoutPanel;
class BuyConfirmationPanel;
class IShowAd;

// The overlay menu that lives for the whole run: the way into locations, the panels every scene
// can open on top ("Lobby", "Settings", "Friends", "Character", "Roulette"), the simple overlay
// panels (waiting, connection warning, no money, no level, add money, buy confirmation) and the
// coin and experience gain effects. The first one created stays; later copies destroy themselves.
class GlobalMenu : public NetworkMenu, public IGainEffects {
public:
    static GlobalMenu* Instance(engine::Application& app);
    // In a location, that is, anywhere but the main menu.
    static bool IsOnline(const engine::Application& app);

    void Configure(const nlohmann::json& properties) override;

    void QuickStart();
    void StartScene(int sceneBuildIndex);

    void ShowWaitingPanel(bool show) { SetShown(_waitingPanel, show); }
    void ShowConnectionPanel() { SetShown(_warningPanel, true); }
    void ShowNoMoneyPanel(bool show) { SetShown(_noMoneyPanel, show); }
    void ShowNoLevelPanel(bool show) { SetShown(_noLevelPanel, show); }
    void ShowAddMoneyPanel(bool show) { SetShown(_addMoneyPanel, show); }
    void ShowBuyConfirmationPanel(const glm::vec4& backColor, const std::string& itemIcon,
                                  const std::string& itemName, int itemId, int price);

    void ShowAdTimeoutPanel(IShowAd& requester);

    void ShowCoinsAddEffect() override;
    void ShowExpAddEffect();

    // The base hide on the overlay's own panels, then every Active panel of the stack.
    void HideActivePanels() override;
    PanelStack& PanelQueue() { return *_panelQueue; }

    bool IsWaitingPanelShown() const { return _waitingPanel && _waitingPanel->ActiveSelf(); }
    bool IsConnectionPanelShown() const { return _warningPanel && _warningPanel->ActiveSelf(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Paths {
        std::string waiting, warning, noMoney, noLevel, addMoney, effects, buyConfirmation, adTimeout;
    };
    static void SetShown(const engine::Ref<engine::GameObject>& panel, bool show);
    engine::Routine GainEffect(std::string markTemplate, SoundManager::SoundName sound);
    engine::Routine DestroyLater(engine::Ref<engine::GameObject> mark, float seconds);
    void PlayEffect(engine::RoutineId& running, const std::string& markTemplate,
                    SoundManager::SoundName sound);

    Paths _paths;
    bool _isInstance = false;
    std::unique_ptr<PanelStack> _panelQueue;
    engine::Ref<engine::GameObject> _waitingPanel;
    engine::Ref<engine::GameObject> _warningPanel;
    engine::Ref<engine::GameObject> _noMoneyPanel;
    engine::Ref<engine::GameObject> _noLevelPanel;
    engine::Ref<engine::GameObject> _addMoneyPanel;
    engine::Ref<engine::GameObject> _effectsPanel;  // parent of the flying marks
    engine::Ref<BuyConfirmationPanel> _buyConfirmationPanel;
    engine::Ref<AdTimeoutPanel> _adTimeoutPanel;
    std::string _coinEffectTemplate;
    std::string _expEffectTemplate;
    int _coinsEffectCount = 5;       // marks per effect
    float _coinsEffectDelay = 0.1f;  // seconds between two marks
    engine::RoutineId _coinsEffectRoutine = 0;
    engine::RoutineId _expEffectRoutine = 0;
    engine::Connection _joinProgress;
};

}  // namespace game
