/*
 * Keeps one character model standing in the scene and swaps it on request. Awake publishes the
 * manager in the application's services, which is where Instance finds it, and settles the holder
 * whose pose new models take. ShowActualModel reads the chosen character from PlayerData and hands
 * it to ShowModel, which takes the template from the Linker's catalogue.
 */
#include "game/core/SceneModelManager.h"

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Format.h"
#include "engine/scene/Property.h"
#include "game/core/Linker.h"
#include "game/core/PlayerData.h"

namespace game {

SceneModelManager* SceneModelManager::Instance(engine::Application& app) {
    return app.Services().Get<SceneModelManager>();
}

void SceneModelManager::Configure(const nlohmann::json& p) {
    engine::ReadProperties(p, {{"charHolder", _charHolderName}});
}

void SceneModelManager::Awake() {
    App().Services().Set<SceneModelManager>(this);
    engine::GameObject* holder = nullptr;
    if (!_charHolderName.empty()) {
        holder = Object().FindChild(_charHolderName);
        holder = holder ? holder : App().Find(_charHolderName);
        if (!holder) {
            App().GetLog().Error(engine::Format("Character holder {0} was not found.", _charHolderName));
        }
    }
    // A holder that was named but not found has been logged by now; the manager's own transform
    // stands in for it, as it does when no name is given.
    _charHolder = &(holder ? *holder : Object()).GetTransform();
}

void SceneModelManager::OnDestroy() {
    App().Services().Clear<SceneModelManager>(this);
}

void SceneModelManager::ShowModel(int charId) {
    if (charId == _charId && _currentModel) {
        return;
    }
    // The old model goes before the new id is checked, so a failed call leaves none on show. With
    // _currentModel null, asking for the same id again gets past the first test.
    if (_currentModel) {
        App().Destroy(*_currentModel);
        _currentModel = nullptr;
    }
    Linker* linker = Linker::Instance(App());
    if (!linker) {
        return;
    }
    const auto& characters = linker->GameDataAsset().Characters;
    if (charId < 0 || charId >= static_cast<int>(characters.size())) {
        App().GetLog().Error(engine::Format("Character {0} is not in the catalogue.", charId));
        return;
    }
    _charId = charId;
    engine::Transform& holder = _charHolder ? *_charHolder : GetTransform();
    _currentModel = App().Instantiate(characters[charId].DummyTemplate, holder.Position(), holder.Rotation());
}

void SceneModelManager::ShowActualModel() {
    ShowModel(PlayerData::Of(App()).CharacterIndex());
}

bool SceneModelManager::IsActualModelShown() const {
    return _currentModel && _charId == PlayerData::Of(App()).CharacterIndex();
}

}  // namespace game
