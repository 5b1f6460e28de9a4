/*
 * Turns a JSON definition into an object tree in two phases. BuildTree resolves templates, creates
 * each object, places it, attaches its configured components and recurses into the children, with
 * _building holding back the lifecycle. Build then clears that flag on the whole tree and
 * activates it from the root. Exceptions travel up to Build, which destroys what was created and
 * returns null, but a refused property is dropped and its component configured again. Nothing
 * empties _built, so a builder serves one Build call.
 */
#include "engine/scene/ObjectBuilder.h"

#include "engine/app/Application.h"
#include "engine/scene/Property.h"

namespace engine {

namespace {
constexpr int MaxDepth = 32;  // guards against templates that include themselves
}  // namespace

nlohmann::json ObjectBuilder::Resolve(const nlohmann::json& definition, int depth) {
    if (!definition.contains("template")) {
        return definition;
    }
    const std::string name = definition.at("template").get<std::string>();
    // The count starts at the object's depth in the tree, so nesting and templates share one
    // limit: an object at depth 30 can follow two templates in a row. Beyond the limit the
    // template is reported as not found.
    const nlohmann::json* base = depth < MaxDepth ? _app.Content().Template(name) : nullptr;
    if (!base) {
        throw std::runtime_error("template " + name + " was not found");
    }
    nlohmann::json resolved = Resolve(*base, depth + 1);
    for (const auto& [key, value] : definition.items()) {
        if (key != "template" && key != "overrides") {
            // Whole values are replaced, not merged: a "components" list here takes the place of
            // the template's list. resolved is a copy, so the cached template keeps its content.
            resolved[key] = value;
        }
    }
    if (definition.contains("overrides")) {
        // If there is no "components" key, this adds it as null, which iterates as empty here and
        // in AddComponents.
        for (auto& component : resolved["components"]) {
            const auto& type = component.at("type").get_ref<const std::string&>();
            if (definition["overrides"].contains(type)) {
                // Merges the top-level keys into each component of that type: {"speed": 2, "size":
                // 1} overridden by {"speed": 5} gives speed 5 and size 1.
                component.update(definition["overrides"][type]);
            }
        }
    }
    return resolved;
}

void ObjectBuilder::AddComponents(GameObject& object, const nlohmann::json& components) {
    for (const auto& entry : components) {
        const std::string type = entry.at("type").get<std::string>();
        auto component = Configured(type, object, entry);
        component->_enabled = entry.value("enabled", true);
        object.AddComponent(std::move(component));
    }
}

std::unique_ptr<Component> ObjectBuilder::Create(const std::string& type, GameObject& object) {
    auto component = _app.ComponentTypes().Create(type);
    if (!component) {
        throw std::runtime_error("unknown component type " + type);
    }
    component->_object = &object;  // so configuring may reach the application; attached afterwards
    return component;
}

// A property of the wrong kind costs only itself: it is named in the log with its value, the
// component keeps that property's default, and the rest of the tree is built. Components that
// declare their properties name the refused keys themselves; for the others each property is
// offered alone to a spare instance. The component kept is always a fresh one, so nothing of a
// failed attempt stays in it.
std::unique_ptr<Component> ObjectBuilder::Configured(const std::string& type, GameObject& object,
                                                     const nlohmann::json& entry) {
    nlohmann::json accepted = entry;
    bool probed = false;
    // Ends because each further round needs progress: either Drop removed at least one key, or the
    // single probing pass has just been made.
    while (true) {
        auto component = Create(type, object);
        try {
            component->Configure(accepted);
            return component;
        } catch (const RefusedProperties& e) {
            // If none of the named keys is in the entry, another attempt would fail the same way,
            // so the error goes up.
            if (!Drop(type, object, e.Refused(), accepted)) {
                throw;
            }
        } catch (const std::exception&) {
            // Properties that fail only together are not told apart: the tree is dropped as before.
            if (probed) {
                throw;
            }
            probed = true;
            accepted = AcceptedAlone(type, object, accepted);
        }
    }
}

nlohmann::json ObjectBuilder::AcceptedAlone(const std::string& type, GameObject& object,
                                            const nlohmann::json& entry) {
    std::vector<RefusedProperty> refused;
    for (const auto& [key, value] : entry.items()) {
        // These two are read by AddComponents, so they aren't probed as properties.
        if (key == "type" || key == "enabled") {
            continue;
        }
        try {
            Create(type, object)->Configure(nlohmann::json{{"type", type}, {key, value}});
        } catch (const std::exception& e) {
            refused.push_back({key, e.what()});
        }
    }
    nlohmann::json accepted = entry;
    // When no property fails alone, the entry comes back unchanged and the next failure in
    // Configured is thrown on.
    Drop(type, object, refused, accepted);
    return accepted;
}

bool ObjectBuilder::Drop(const std::string& type, GameObject& object,
                         const std::vector<RefusedProperty>& refused, nlohmann::json& entry) {
    bool dropped = false;
    for (const auto& [key, reason] : refused) {
        const auto found = entry.find(key);
        if (found == entry.end()) {
            continue;
        }
        // Invalid UTF-8 in the value would make a plain dump throw, so it is replaced. The message
        // must come before erase, which invalidates found.
        _app.GetLog().Error("Component " + type + " on " + object.Name() + " in " + _source +
                            ": property \"" + key +
                            "\" = " + found->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                            " is refused (" + reason + "); its default is kept.");
        entry.erase(found);
        dropped = true;
    }
    return dropped;
}

GameObject* ObjectBuilder::BuildTree(const nlohmann::json& rawDefinition, Transform* parent, int depth) {
    if (depth > MaxDepth) {
        throw std::runtime_error("object tree is too deep");
    }
    const nlohmann::json definition = Resolve(rawDefinition, depth);
    GameObject& object = _app.CreateObject(definition.value("name", std::string("Object")));
    // Set before SetParent and AddComponents, which would otherwise start the lifecycle on a
    // half-built object. Listing the object in _built right away lets Build remove it if a later
    // step throws.
    object._building = true;
    _built.push_back(&object);
    object.SetTag(definition.value("tag", std::string("Untagged")));
    object.SetLayer(definition.value("layer", 0));
    object._activeSelf = definition.value("active", true);
    object.RefreshActiveInHierarchy();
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
    // Comes after the authored rotation so that it wins, and applies to the root alone.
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
        // Parents are listed before their children, so going backwards destroys children first.
        for (auto it = _built.rbegin(); it != _built.rend(); ++it) {
            _app.DestroyImmediate(**it);
        }
        return nullptr;
    }
    // Cleared on the whole tree before the first Awake, so that components added or objects
    // activated by an Awake get their own lifecycle calls at once.
    for (GameObject* o : _built) {
        o->_building = false;
    }
    // A root that is inactive, or sits under an inactive parent, isn't woken here; a later
    // SetActive or change of parent does that.
    if (root->ActiveInHierarchy()) {
        root->ActivateTree();
    }
    return root;
}

}  // namespace engine
