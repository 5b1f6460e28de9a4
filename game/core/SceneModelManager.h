#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

// Shows a character's main-menu model in the main-menu scene. The model is created from the
// character's DummyTemplate at the holder's pose, not parented to it.
//
// Template property: "charHolder", the name of the object (a child, or any object of the scene)
// where the model stands; the manager's own object when absent.
class SceneModelManager : public engine::Component {
public:
    static SceneModelManager* Instance(engine::Application& app);

    void Configure(const nlohmann::json& properties) override;

    // Does nothing when that character is already shown; an id outside the catalogue is logged.
    void ShowModel(int charId);
    void ShowActualModel();  // the player's chosen character
    bool IsActualModelShown() const;

    engine::GameObject* CurrentModel() const { return _currentModel.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::string _charHolderName;
    engine::Ref<engine::Transform> _charHolder;
    engine::Ref<engine::GameObject> _currentModel;
    int _charId = -1;  // character of the displayed model
};

}  // namespace game
