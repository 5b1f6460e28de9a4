/*
 * Fills the cells of a picker grid and handles taps on them. The grid hands each item an index and
 * itself through Show; the derived items then put the matching emoji or animation icon from the
 * Linker on their picture. A tap runs the base handler first, which restarts the panel's countdown
 * and plays a sound, and then acts on the local avatar with the same index.
 */
#include "game/social/GridItem.h"

#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/Linker.h"
#include "game/net/PlayerManager.h"
#include "game/services/SoundManager.h"
#include "game/social/GridScrollPanel.h"

namespace game {

namespace {

PlayerManager* LocalAvatar(engine::Application& app) {
    const Linker* linker = Linker::Instance(app);
    return linker ? linker->Player<PlayerManager>() : nullptr;
}

// Turns a missing sprite into an empty name, so a picture is overwritten either way and does not
// keep its earlier sprite.
std::string SpriteName(const Linker::Sprite* sprite) {
    return sprite ? sprite->name : std::string();
}

}  // namespace

void GridItem::Awake() {
    if (auto* button = Object().GetComponent<engine::Button>()) {
        // The lambda makes a virtual call, so this one listener reaches the override in EmojiItem
        // or AnimItem.
        button->onClick.AddListener(this, [this] { OnPointerClick(); });
    }
}

void GridItem::Show(int itemIndex, GridScrollPanel& parentPanel) {
    _index = itemIndex;
    _parentPanel = &parentPanel;
    if (engine::GameObject* cell = Object().Parent()) {
        cell->SetActive(true);
    }
}

void GridItem::Hide() {
    if (engine::GameObject* cell = Object().Parent()) {
        cell->SetActive(false);
    }
}

void GridItem::OnPointerClick() {
    if (_parentPanel) {
        _parentPanel->ResetDisableTimer();
    }
    if (SoundManager* sounds = SoundManager::Instance(App())) {
        sounds->PlaySound(SoundManager::SoundName::Pop);
    }
}

engine::Image* GridItem::Picture() const {
    const auto& children = Object().GetTransform().Children();
    // Only the first child is looked at. The result is null when there is no child or it carries
    // no image, so callers must check it.
    return children.empty() ? nullptr : children.front()->Owner().GetComponent<engine::Image>();
}

void EmojiItem::Show(int itemIndex, GridScrollPanel& parentPanel) {
    GridItem::Show(itemIndex, parentPanel);
    const Linker* linker = Linker::Instance(App());
    if (engine::Image* picture = Picture(); picture && linker) {
        picture->sprite = SpriteName(linker->GetEmojiByIndex(itemIndex));
    }
}

void EmojiItem::OnPointerClick() {
    GridItem::OnPointerClick();
    if (PlayerManager* avatar = LocalAvatar(App())) {
        avatar->ShowEmoji(Index());
    }
}

void AnimItem::Show(int itemIndex, GridScrollPanel& parentPanel) {
    GridItem::Show(itemIndex, parentPanel);
    const Linker* linker = Linker::Instance(App());
    if (engine::Image* picture = Picture(); picture && linker) {
        picture->sprite = SpriteName(linker->GetAnimIconByIndex(itemIndex));
    }
}

void AnimItem::OnPointerClick() {
    GridItem::OnPointerClick();
    if (PlayerManager* avatar = LocalAvatar(App())) {
        avatar->ShowSocialAnim(Index());
    }
}

}  // namespace game
