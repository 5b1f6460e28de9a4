/*
 * Drives one box model through two independent means: Show and Hide switch the visual object,
 * while Open, Close and Fall set animator triggers. Object and animator are looked up on every
 * call, so nothing is cached that could go stale.
 */
#include "game/economy/LootboxView.h"

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/scene/Property.h"
#include "game/services/SoundManager.h"

namespace game {

void LootboxView::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"visual", _visualPath}});
}

engine::GameObject* LootboxView::Visual() {
    return _visualPath.empty() ? nullptr : Object().FindChild(_visualPath);
}

engine::Animator* LootboxView::Anim() {
    return Object().GetComponentInChildren<engine::Animator>(true);
}

void LootboxView::Show() {
    if (engine::GameObject* visual = Visual()) {
        visual->SetActive(true);
    }
}

void LootboxView::Hide() {
    if (engine::GameObject* visual = Visual()) {
        visual->SetActive(false);
    }
}

void LootboxView::Open() {
    if (engine::Animator* anim = Anim()) {
        // The other two triggers are cleared before the wanted one is set, so a request not yet
        // consumed cannot play after this one.
        anim->ResetTrigger("Fall");
        anim->ResetTrigger("Close");
        anim->SetTrigger("Open");
    }
    if (SoundManager* sounds = SoundManager::Instance(App())) {
        sounds->PlaySound(SoundManager::SoundName::LootboxOpen);
    }
}

void LootboxView::Close() {
    if (engine::Animator* anim = Anim()) {
        anim->ResetTrigger("Fall");
        anim->ResetTrigger("Open");
        anim->SetTrigger("Close");
    }
}

void LootboxView::Fall() {
    // Close leaves its own trigger set, which is why "Close" is reset again just below.
    Close();
    if (engine::Animator* anim = Anim()) {
        anim->ResetTrigger("Close");
        anim->ResetTrigger("Open");
        anim->SetTrigger("Fall");
    }
}

}  // namespace game
