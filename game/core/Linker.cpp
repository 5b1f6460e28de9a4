/*
 * Loads the catalogue and emoji sprites once per application and serves them to every scene by
 * index. Instance finds the registered Linker or instantiates the template, whose Awake does the
 * registering and loading. The orbit camera and local avatar are handed in later by their own code
 * and kept as references.
 */
#include "game/core/Linker.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/scene/Property.h"

namespace game {

Linker* Linker::Instance(engine::Application& app) {
    if (auto* linker = app.Services().Get<Linker>()) {
        return linker;
    }
    if (!app.Content().Template(TemplateName)) {
        app.GetLog().Error(std::string("Template \"") + TemplateName + "\" for the Linker was not found.");
        return nullptr;
    }
    engine::GameObject* menu = app.Instantiate(TemplateName);
    // The new object is not searched for its Linker: Awake registers it as a service, so a second
    // lookup shows whether an active one was created.
    Linker* linker = app.Services().Get<Linker>();
    if (!linker) {
        app.GetLog().Error(std::string("Template \"") + TemplateName + "\" holds no active Linker.");
        if (menu) {
            // Removing the useless object keeps repeated calls from piling up menu objects, since
            // each call tries again while no Linker is registered.
            app.DestroyImmediate(*menu);
        }
    }
    return linker;
}

void Linker::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"gameData", _gameDataName},
                               {"localizationData", _localizationDataName},
                               {"emojiSpritesheetName", _emojiSpritesheetName},
                               {"minSpawnLootboxDelay", minSpawnLootboxDelay},
                               {"maxSpawnLootboxDelay", maxSpawnLootboxDelay}});
}

void Linker::Awake() {
    auto& services = App().Services();
    if (services.Get<Linker>()) {
        return;  // a duplicate goes with its global menu object
    }
    services.Set<Linker>(this);
    App().DontDestroyOnLoad(Object());
    LoadGameData();
    LoadSprites(_emojiSpritesheetName, EmojiImages);
}

void Linker::OnDestroy() {
    App().Services().Clear<Linker>(this);
}

void Linker::LoadGameData() {
    const auto text = App().Content().TextResource(_gameDataName);
    // A missing resource and unreadable text end alike: _gameData keeps its default speeds and
    // empty lists, so the index getters return nothing.
    auto data = text ? GameData::FromJson(*text) : std::nullopt;
    if (!data) {
        App().GetLog().Error("Game data " + _gameDataName + " is missing or broken; the catalogue is empty.");
        return;
    }
    _gameData = std::move(*data);
    // The returned sprites are ignored; asking for the sheet is what loads it, so FindSprite can
    // later resolve the icon names.
    for (const auto& sheet : _gameData.SpriteSheets) {
        App().Content().SpriteSheet(sheet);
    }
}

std::optional<std::string> Linker::LocalizationData() const {
    return App().Content().TextResource(_localizationDataName);
}

void Linker::SetCam(engine::Component& cam) {
    _orbitCam = &cam;
    _currentCamTrns = &cam.GetTransform();
}

void Linker::OnPlayerSpawned(engine::Component& player) {
    // Each spawn replaces both references, so after a respawn they point at the newest avatar.
    _player = &player;
    _playerTransform = &player.GetTransform();
}

std::string Linker::GetCharName(int charIndex) const {
    const auto& characters = _gameData.Characters;
    // With three characters, ids 0 to 2 give a name, while -1 and 3 give an empty string.
    return charIndex >= 0 && charIndex < static_cast<int>(characters.size()) ? characters[charIndex].Image
                                                                             : "";
}

const Linker::Sprite* Linker::GetAnimIconByIndex(int i) const {
    if (i < 0 || i >= GetAnimationsCount()) {
        return nullptr;
    }
    return App().Content().FindSprite(_gameData.AnimationIcons[i]);
}

const Linker::Sprite* Linker::GetEmojiByIndex(int i) const {
    if (i < 0 || i >= GetEmojiCount()) {
        return nullptr;
    }
    // Looked up by name, not by place in the map, because the map sorts as text and puts
    // "Emoji_10" before "Emoji_2". If the sheet's numbering has a gap, an index inside the range
    // still gives null.
    const auto it = EmojiImages.find(_emojiSpritesheetName + "_" + std::to_string(i));
    return it == EmojiImages.end() ? nullptr : &it->second;
}

void Linker::LoadSprites(const std::string& spriteSheetName, std::map<std::string, Sprite>& loadTo) const {
    const auto& sprites = App().Content().SpriteSheet(spriteSheetName);
    if (sprites.empty()) {
        return;
    }
    // Cleared only once there are sprites to put in. When two sprites share a name, emplace keeps
    // the first.
    loadTo.clear();
    for (const auto& s : sprites) {
        loadTo.emplace(s.name, s);
    }
}

}  // namespace game
