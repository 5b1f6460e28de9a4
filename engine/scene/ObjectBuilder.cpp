#include "engine/scene/ObjectBuilder.h"

#include "engine/app/Application.h"

namespace engine {

namespace {
constexpr int MaxDepth = 32;  // guards against templates that include themselves

glm::vec3 ReadVec3(const nlohmann::json& value) {
    return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>()};
}
}  // namespace

nlohmann::json ObjectBuilder::Resolve(const nlohmann::json& definition, int depth) {
    if (!definition.contains("template")) {
        return definition;
    }
    const std::string name = definition.at("template").get<std::string>();
    const nlohmann::json* base = depth < MaxDepth ? _app.Content().Template(name) : nullptr;
    if (!base) {
        throw std::runtime_error("template " + name + " was not found");
    }
    nlohmann::json resolved = Resolve(*base, depth + 1);
    for (const auto& [key, value] : definition.items()) {
        if (key != "template" && key != "overrides") {
            resolved[key] = value;
        }
    }
    if (definition.contains("overrides")) {
        for (auto& component : resolved["components"]) {
            const auto& type = component.at("type").get_ref<const std::string&>();
            if (definition["overrides"].contains(type)) {
                component.update(definition["overrides"][type]);
            }
        }
    }
    return resolved;
}

void ObjectBuilder::AddComponents(GameObject& object, const nlohmann::json& components) {
    for (const auto& entry : components) {
        const std::string type = entry.at("type").get<std::string>();
        auto component = _app.ComponentTypes().Create(type);
        if (!component) {
            throw std::runtime_error("unknown component type " + type);
        }
        Component& added = object.AddComponent(std::move(component));
        added._enabled = entry.value("enabled", true);
        added.Configure(entry);
    }
}

GameObject* ObjectBuilder::BuildTree(const nlohmann::json& rawDefinition, Transform* parent, int depth) {
    if (depth > MaxDepth) {
        throw std::runtime_error("object tree is too deep");
    }
    const nlohmann::json definition = Resolve(rawDefinition, depth);
    GameObject& object = _app.CreateObject(definition.value("name", std::string("Object")));
    object._building = true;
    _built.push_back(&object);
    object.SetTag(definition.value("tag", std::string("Untagged")));
    object.SetLayer(definition.value("layer", 0));
    object._activeSelf = definition.value("active", true);
    if (parent) {
        object.GetTransform().SetParent(parent, false);
    }
    auto& transform = object.GetTransform();
    if (definition.contains("position")) {
        transform.SetLocalPosition(ReadVec3(definition["position"]));
    }
    if (definition.contains("rotation")) {
        const glm::vec3 e = ReadVec3(definition["rotation"]);
        transform.SetLocalRotation(EulerDegrees(e.x, e.y, e.z));
    }
    if (depth == 0 && _rootRotation) {
        transform.SetLocalRotation(*_rootRotation);
    }
    if (definition.contains("scale")) {
        transform.SetLocalScale(ReadVec3(definition["scale"]));
    }
    if (definition.contains("components")) {
        AddComponents(object, definition["components"]);
    }
    if (definition.contains("children")) {
        for (const auto& child : definition["children"]) {
            BuildTree(child, &transform, depth + 1);
        }
    }
    return &object;
}

GameObject* ObjectBuilder::Build(const nlohmann::json& definition, Transform* parent) {
    GameObject* root = nullptr;
    try {
        root = BuildTree(definition, parent, 0);
    } catch (const std::exception& e) {
        _app.GetLog().Error("Can't build " + _source + ": " + e.what());
        for (auto it = _built.rbegin(); it != _built.rend(); ++it) {
            _app.DestroyImmediate(**it);
        }
        return nullptr;
    }
    for (GameObject* o : _built) {
        o->_building = false;
    }
    if (root->ActiveInHierarchy()) {
        root->ActivateTree();
    }
    return root;
}

}  // namespace engine
