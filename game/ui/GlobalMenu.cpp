/*
 * Runs the overlay menu that survives scene changes: it passes requests to enter a location to
 * NetworkManager, shows the simple overlay panels and plays the gain effects. Awake decides which
 * copy stays, and only that copy registers the services, owns the panel stack and sets
 * _isInstance, which Start and OnDestroy check first. A panel whose path resolves to nothing is
 * skipped when it should be shown. Each effect is a routine that spawns its marks one by one and
 * leaves their removal to separate routines.
 */
#include "game/ui/GlobalMenu.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/net/NetworkManager.h"
#include "game/services/AdTimeoutPanel.h"
#include "game/ui/BuyConfirmationPanel.h"
#include "game/ui/UiLinks.h"
#include "platform/voice/VoiceService.h"

namespace game {

namespace {
// With the default five marks 0.1 s apart, the last appears at about 0.4 s, just before the first
// one goes.
constexpr float MarkLifeSeconds = 0.5f;
}

GlobalMenu* GlobalMenu::Instance(engine::Application& app) {
    return app.Services().Get<GlobalMenu>();
}

// Goes by the scene index alone: index 0 counts as the main menu, whatever the state of the
// connection.
bool GlobalMenu::IsOnline(const engine::Application& app) {
    return app.ActiveSceneIndex() != 0;
}

void GlobalMenu::Configure(const nlohmann::json& p) {
    NetworkMenu::Configure(p);
    engine::ReadProperties(p, {{"waitingPanel", _paths.waiting},
                               {"warningPanel", _paths.warning},
                               {"noMoneyPanel", _paths.noMoney},
                               {"noLevelPanel", _paths.noLevel},
                               {"addMoneyPanel", _paths.addMoney},
                               {"effectsPanel", _paths.effects},
                               {"buyConfirmationPanel", _paths.buyConfirmation},
                               {"adTimeoutPanel", _paths.adTimeout},
                               {"coinEffectTemplate", _coinEffectTemplate},
                               {"expEffectTemplate", _expEffectTemplate},
                               {"coinsEffectCount", _coinsEffectCount, engine::AtLeast(0)},
                               {"coinsEffectDelay", _coinsEffectDelay, engine::NonNegative}});
}

void GlobalMenu::Awake() {
    // A later copy must leave before the Set calls below, so that the services keep pointing at
    // the first one.
    if (GlobalMenu* existing = Instance(App()); existing && existing != this) {
        App().Destroy(Object());
        return;
    }
    _isInstance = true;
    App().Services().Set<GlobalMenu>(this);
    App().Services().Set<IGainEffects>(this);
    App().DontDestroyOnLoad(Object());
    // HideActivePanels and PanelQueue dereference the stack without a check, so they may be called
    // only once this has run.
    _panelQueue = std::make_unique<PanelStack>(App());
    App().Services().Set<PanelStack>(_panelQueue.get());
    _waitingPanel = FindLinked(*this, _paths.waiting);
    _warningPanel = FindLinked(*this, _paths.warning);
    _noMoneyPanel = FindLinked(*this, _paths.noMoney);
    _noLevelPanel = FindLinked(*this, _paths.noLevel);
    _addMoneyPanel = FindLinked(*this, _paths.addMoney);
    _effectsPanel = FindLinked(*this, _paths.effects);
    if (engine::GameObject* confirmation = FindLinked(*this, _paths.buyConfirmation)) {
        _buyConfirmationPanel = confirmation->GetComponent<BuyConfirmationPanel>();
    }
    _adTimeoutPanel = FindLinkedComponent<AdTimeoutPanel>(*this, _paths.adTimeout);
    NetworkMenu::Awake();
}

void GlobalMenu::Start() {
    if (!_isInstance) {
        return;
    }
    if (platform::VoiceService* voice = platform::VoiceService::Find(App());
        voice && !voice->Recorder().IsRecording()) {
        voice->Recorder().RestartRecording();
    }
    NetworkManager* net = NetworkManager::Instance(App());
    if (!net) {
        return;
    }
    _joinProgress = net->ConnectionInProgressEvent.Subscribe([this](bool show) { ShowWaitingPanel(show); });
}

void GlobalMenu::OnDestroy() {
    if (!_isInstance) {
        return;
    }
    // The service entry is a raw pointer to the stack, so it has to go before the unique_ptr frees
    // the stack along with the menu.
    App().Services().Clear<PanelStack>(_panelQueue.get());
    App().Services().Clear<IGainEffects>(this);
    App().Services().Clear<GlobalMenu>(this);
    NetworkMenu::OnDestroy();
}

void GlobalMenu::HideActivePanels() {
    NetworkMenu::HideActivePanels();
    _panelQueue->HideActivePanels();
}

void GlobalMenu::QuickStart() {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        net->QuickConnect();
    }
}

// The build index doubles as the location's shop id: LocationEntry passes its _id straight in.
void GlobalMenu::StartScene(int sceneBuildIndex) {
    if (NetworkManager* net = NetworkManager::Instance(App())) {
        net->JoinOrCreateLocation(sceneBuildIndex);
    }
}

void GlobalMenu::SetShown(const engine::Ref<engine::GameObject>& panel, bool show) {
    if (panel) {
        panel->SetActive(show);
    }
}

void GlobalMenu::ShowBuyConfirmationPanel(const glm::vec4& backColor, const std::string& itemIcon,
                                          const std::string& itemName, int itemId, int price) {
    if (_buyConfirmationPanel) {
        _buyConfirmationPanel->Show(backColor, itemIcon, itemName, itemId, price);
    }
}

void GlobalMenu::ShowAdTimeoutPanel(IShowAd& requester) {
    if (_adTimeoutPanel) {
        _adTimeoutPanel->Show(requester);
    }
}

void GlobalMenu::ShowCoinsAddEffect() {
    PlayEffect(_coinsEffectRoutine, _coinEffectTemplate, SoundManager::SoundName::Coin);
}

void GlobalMenu::ShowExpAddEffect() {
    PlayEffect(_expEffectRoutine, _expEffectTemplate, SoundManager::SoundName::Exp);
}

// Stops the previous series of the same kind first, so quick repeats restart the effect and do not
// pile up. Coins and experience keep separate ids, so neither cuts off the other.
void GlobalMenu::PlayEffect(engine::RoutineId& running, const std::string& markTemplate,
                            SoundManager::SoundName sound) {
    if (running != 0) {
        StopRoutine(running);
    }
    running = StartRoutine(GainEffect(markTemplate, sound));
}

// The template name is taken by value because the coroutine must keep it across its waits.
engine::Routine GlobalMenu::GainEffect(std::string markTemplate, SoundManager::SoundName sound) {
    for (int i = 0; i < _coinsEffectCount; ++i) {
        // Chosen again for each mark, since the panel may have gone during the wait; the menu's
        // own transform is the fallback.
        engine::Transform* parent = _effectsPanel ? &_effectsPanel->GetTransform() : &GetTransform();
        if (engine::GameObject* mark = App().Instantiate(markTemplate, {}, {}, parent)) {
            // Removal runs in its own routine, so marks already spawned still disappear when
            // PlayEffect stops this one.
            StartRoutine(DestroyLater(mark, MarkLifeSeconds));
        }
        if (SoundManager* sounds = SoundManager::Instance(App())) {
            sounds->PlaySound(sound);
        }
        // The wait also follows the last mark, so a default series runs for about 5 x 0.1 = 0.5 s.
        co_await engine::WaitSeconds{_coinsEffectDelay};
    }
}

// The mark is held as a Ref and tested after the wait, because something else may have destroyed
// it by then.
engine::Routine GlobalMenu::DestroyLater(engine::Ref<engine::GameObject> mark, float seconds) {
    co_await engine::WaitSeconds{seconds};
    if (mark) {
        App().Destroy(*mark);
    }
}

}  // namespace game
