/*
 * Writes one ranking line: place, portrait, name and flag time. Link finds the four parts below
 * the entry's object once, and both Show and the accessors call it first, so the order in which
 * they are used doesn't matter. Show makes the line visible after filling it, and Hide only
 * deactivates the object, leaving the texts as they were until the next Show.
 */
#include "game/activities/FlagGamePanelEntry.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Property.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/activities/FlagTimeText.h"

namespace game {

namespace {
// Gives null both when the path leads nowhere and when the object there lacks the component.
template <typename T>
T* ComponentAt(engine::GameObject& root, const std::string& path) {
    engine::GameObject* object = root.FindChild(path);
    return object ? object->GetComponent<T>() : nullptr;
}
}  // namespace

void FlagGamePanelEntry::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"placeText", _placePath},
                               {"nameText", _namePath},
                               {"flagTimeText", _flagTimePath},
                               {"avatarImage", _avatarPath}});
}

// Looked up on first use: boards fill entries that have never been active.
void FlagGamePanelEntry::Link() {
    if (_linked) {
        return;
    }
    // Set whatever the lookups find, so a missing part isn't searched for again; a path changed
    // after this has no effect.
    _linked = true;
    _placeTextField = ComponentAt<engine::Text>(Object(), _placePath);
    _nameTextField = ComponentAt<engine::Text>(Object(), _namePath);
    _flagTimeTextField = ComponentAt<engine::Text>(Object(), _flagTimePath);
    _avatarImage = ComponentAt<engine::Image>(Object(), _avatarPath);
}

engine::Text* FlagGamePanelEntry::PlaceText() {
    Link();
    return _placeTextField.Get();
}
engine::Text* FlagGamePanelEntry::NameText() {
    Link();
    return _nameTextField.Get();
}
engine::Text* FlagGamePanelEntry::TimeText() {
    Link();
    return _flagTimeTextField.Get();
}

void FlagGamePanelEntry::Show(int place, const std::string& icon, const std::string& playerName,
                              float flagTime) {
    Link();
    // Each part is optional: a layout without a portrait, for example, still shows the other
    // three.
    if (_placeTextField) {
        _placeTextField->text = std::to_string(place);
    }
    if (_avatarImage) {
        _avatarImage->sprite = icon;
    }
    if (_nameTextField) {
        _nameTextField->text = playerName;
    }
    if (_flagTimeTextField) {
        _flagTimeTextField->text = FlagTimeText(flagTime);
    }
    Object().SetActive(true);
}

void FlagGamePanelEntry::Hide() {
    Object().SetActive(false);
}

}  // namespace game
