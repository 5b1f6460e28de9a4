#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameData.h"

namespace game {

// The registry every scene reaches the catalogue through, with the emoji pictures, the current camera
// and the local avatar. A component of the persistent "Global menu" object; the first one created in
// an application becomes its registry and later ones stay inert.
//
// Template properties: "gameData" (resource name, "GameData"), "localizationData" (resource name,
// "LocalizationData"), "emojiSpritesheetName" ("Emoji"), "minSpawnLootboxDelay",
// "maxSpawnLootboxDelay" (seconds).
class Linker : public engine::Component {
public:
    static constexpr const char* TemplateName = "Global menu";

    using Sprite = engine::ContentLibrary::Sprite;

    // The application's registry; when there is none, the "Global menu" template is instantiated.
    // Null (and an error in the log) when the template is missing or holds no Linker.
    static Linker* Instance(engine::Application& app);

    void Configure(const nlohmann::json& properties) override;

    const GameData& GameDataAsset() const { return _gameData; }
    std::optional<std::string> LocalizationData() const;  // the text of the localisation resource

    engine::Transform* CameraTransform() const { return _currentCamTrns.Get(); }
    engine::Transform* PlayerTransform() const { return _playerTransform.Get(); }
    // The orbit camera and the local avatar, as their own types; null once destroyed.
    template <typename T>
    T* OrbitCam() const {
        return dynamic_cast<T*>(_orbitCam.Get());
    }
    template <typename T>
    T* Player() const {
        return dynamic_cast<T*>(_player.Get());
    }
    void SetCam(engine::Component& cam);              // the orbit camera, when it is created
    void OnPlayerSpawned(engine::Component& player);  // the local avatar, each time one starts

    // The character's portrait sprite name, which is the character's name; empty for an unknown id.
    std::string GetCharName(int charIndex) const;
    int GetAnimationsCount() const { return static_cast<int>(_gameData.AnimationIcons.size()); }
    const Sprite* GetAnimIconByIndex(int i) const;  // null outside 0..count-1
    int GetEmojiCount() const { return static_cast<int>(EmojiImages.size()); }
    const Sprite* GetEmojiByIndex(int i) const;  // "<sheet>_<i>"; null outside 0..count-1

    // Fills loadTo with every sprite of the sheet under its own name; an empty or missing sheet leaves
    // loadTo as it was.
    void LoadSprites(const std::string& spriteSheetName, std::map<std::string, Sprite>& loadTo) const;

    std::map<std::string, Sprite> EmojiImages;  // by sprite name
    float minSpawnLootboxDelay = 10.0f;         // seconds
    float maxSpawnLootboxDelay = 20.0f;         // seconds

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void LoadGameData();

    std::string _gameDataName = "GameData";
    std::string _localizationDataName = "LocalizationData";
    std::string _emojiSpritesheetName = "Emoji";
    GameData _gameData;
    engine::Ref<engine::Component> _orbitCam;
    engine::Ref<engine::Transform> _currentCamTrns;
    engine::Ref<engine::Transform> _playerTransform;
    engine::Ref<engine::Component> _player;
};

}  // namespace game
