/*
 * Opens and closes a location's avatar panel and its context menu, and sets the time scale to zero
 * while the avatar panel is up. Awake resolves the authored paths once and registers the object as
 * the service that Instance returns. The avatar panel is switched by activity, the context menu by
 * animator triggers.
 */
#include "game/ui/GameUIManager.h"

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/app/Application.h"
#include "engine/scene/Property.h"
#include "game/ui/UiLinks.h"

namespace game {

GameUIManager* GameUIManager::Instance(engine::Application& app) {
    return app.Services().Get<GameUIManager>();
}

void GameUIManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"avaterPanel", _avaterPanelPath},
                               {"contextMenuPanel", _contextMenuPanelPath},
                               {"contextMenuBtn", _contextMenuBtnPath}});
}

void GameUIManager::Awake() {
    App().Services().Set<GameUIManager>(this);
    _avaterPanel = FindLinked(*this, _avaterPanelPath);
    _contextMenuPanel = FindLinked(*this, _contextMenuPanelPath);
    _contextMenuBtn = FindLinked(*this, _contextMenuBtnPath);
}

void GameUIManager::OnDestroy() {
    // Leaving the location with the avatar panel open must not carry stopped time into the next scene.
    App().SetTimeScale(1.0f);
    App().Services().Clear<GameUIManager>(this);
}

void GameUIManager::OpenAvatarPanel() {
    if (_avaterPanel) {
        _avaterPanel->SetActive(true);
    }
    CloseontextMenuPanel();
    App().SetTimeScale(0.0f);
    // The button stays hidden as long as the avatar panel is open, so the context menu cannot be
    // opened from it; CloseAvatarPanel brings it back.
    if (_contextMenuBtn) {
        _contextMenuBtn->SetActive(false);
    }
}

void GameUIManager::CloseAvatarPanel() {
    if (_avaterPanel) {
        _avaterPanel->SetActive(false);
    }
    App().SetTimeScale(1.0f);
    if (_contextMenuBtn) {
        _contextMenuBtn->SetActive(true);
    }
}

void GameUIManager::OpenContextMenuPanel() {
    FireContextMenuTrigger("Open");
}

void GameUIManager::CloseontextMenuPanel() {
    FireContextMenuTrigger("Close");
}

// A missing menu object, or one without an animator, turns this into a no-op, so its callers need
// no check of their own.
void GameUIManager::FireContextMenuTrigger(const char* trigger) {
    engine::Animator* animator =
        _contextMenuPanel ? _contextMenuPanel->GetComponent<engine::Animator>() : nullptr;
    if (animator) {
        animator->SetTrigger(trigger);
    }
}

}  // namespace game
