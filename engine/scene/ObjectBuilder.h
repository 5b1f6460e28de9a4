#pragma once

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Application;
class Component;
class GameObject;
class Transform;
struct RefusedProperty;

// Builds object trees from template and scene definitions:
//   {"template": "Other"?, "name", "tag", "layer", "active", "position": [x,y,z],
//    "rotation": [x,y,z] (degrees), "scale": [x,y,z],
//    "components": [{"type": "TypeName", "enabled": true, ...properties}],
//    "overrides": {"TypeName": {...properties merged over the template's}},
//    "children": [definition, ...]}
// The whole tree is built and configured before any Awake runs, so components may look up their
// siblings and children when they wake.
class ObjectBuilder {
public:
    ObjectBuilder(Application& app, std::string sourceName) : _app(app), _source(std::move(sourceName)) {}

    // Nothing when the definition is malformed; errors go to the log and nothing half-built stays.
    GameObject* Build(const nlohmann::json& definition, Transform* parent);
    // Replaces the root's authored rotation, so the tree wakes already turned.
    void SetRootRotation(const glm::quat& rotation) { _rootRotation = rotation; }

private:
    GameObject* BuildTree(const nlohmann::json& definition, Transform* parent, int depth);
    nlohmann::json Resolve(const nlohmann::json& definition, int depth);
    void AddComponents(GameObject& object, const nlohmann::json& components);
    std::unique_ptr<Component> Create(const std::string& type, GameObject& object);
    std::unique_ptr<Component> Configured(const std::string& type, GameObject& object,
                                          const nlohmann::json& entry);
    // The entry without the properties that fail when offered alone.
    nlohmann::json AcceptedAlone(const std::string& type, GameObject& object, const nlohmann::json& entry);
    // Logs and removes the refused properties present in entry; false when none was there.
    bool Drop(const std::string& type, GameObject& object, const std::vector<RefusedProperty>& refused,
              nlohmann::json& entry);

    Application& _app;
    std::string _source;
    std::vector<GameObject*> _built;
    std::optional<glm::quat> _rootRotation;
};

}  // namespace engine
