/*
 * Keeps the active state of an object tree and runs the component lifecycle calls that follow from
 * it. SetActive and OnParentChanged first bring the cached flags up to date, then walk the subtree
 * to wake and enable components, or to disable them and stop their routines. Attach does the
 * waking and enabling for a single new component. While _building is set the flags are still
 * maintained, but these lifecycle calls are held back.
 */
#include "engine/scene/GameObject.h"

#include "engine/app/Application.h"

namespace engine {

GameObject::GameObject(Application& app, std::string name, SceneHandle scene)
    : _app(app), _name(std::move(name)), _scene(scene), _transform(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Parent() const {
    return _transform.Parent() ? &_transform.Parent()->Owner() : nullptr;
}

GameObject* GameObject::FindChild(std::string_view path) const {
    Transform* found = _transform.Find(path);
    return found ? &found->Owner() : nullptr;
}

// A child's own _scene is ignored while it has a parent, so moving it under another root changes
// the answer without touching the field.
SceneHandle GameObject::Scene() const {
    const GameObject* root = this;
    while (root->Parent()) {
        root = root->Parent();
    }
    return root->_scene;
}

void GameObject::RefreshActiveInHierarchy() {
    const bool active = _activeSelf && (!Parent() || Parent()->_activeInHierarchy);
    if (active == _activeInHierarchy) {
        return;  // the subtree below follows this flag, so it is unchanged too
    }
    // Set before the recursion, because each child computes its flag from this one.
    _activeInHierarchy = active;
    if (active) {
        for (const auto& c : _components) {
            _app.AwaitStart(*c);
        }
    }
    for (Transform* child : _transform.Children()) {
        child->Owner().RefreshActiveInHierarchy();
    }
}

void GameObject::CollectHierarchy(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* child : _transform.Children()) {
        child->Owner().CollectHierarchy(out);
    }
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    const bool parentActive = !Parent() || Parent()->ActiveInHierarchy();
    _activeSelf = active;
    RefreshActiveInHierarchy();
    // Under an inactive parent the effective state hasn't changed, so no lifecycle call is due.
    if (!parentActive || _building) {
        return;
    }
    if (active) {
        ActivateTree();
    } else {
        DeactivateTree();
    }
}

void GameObject::ActivateTree() {
    std::vector<GameObject*> tree;
    // Listed before the callbacks run, so an Awake that adds or moves children doesn't disturb the
    // walk; the flags are read again for each object.
    CollectHierarchy(tree);
    for (GameObject* o : tree) {
        if (!o->ActiveInHierarchy() || o->_destroyPending) {
            continue;
        }
        // Index loop: an Awake may add components to its own object.
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            c.RunAwake();
            // Awake may have disabled the component or deactivated its object, so both are read
            // after it.
            if (c._enabled && o->ActiveInHierarchy()) {
                c.RunEnable();
            }
        }
    }
}

void GameObject::DeactivateTree() {
    std::vector<GameObject*> tree;
    CollectHierarchy(tree);
    for (GameObject* o : tree) {
        for (auto& c : o->_components) {
            c->RunDisable();
            _app.Routines().StopAll(*c);
        }
    }
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    component->_object = this;
    Component& ref = *component;
    _components.push_back(std::move(component));
    _app.RegisterComponent(ref);
    if (!_building && ActiveInHierarchy()) {
        ref.RunAwake();
        if (ref._enabled && ActiveInHierarchy()) {
            ref.RunEnable();
        }
    }
    return ref;
}

// Walks the subtree even when the flag stays the same: a move between two active parents goes
// through ActivateTree again.
void GameObject::OnParentChanged() {
    RefreshActiveInHierarchy();
    if (_building) {
        return;
    }
    if (ActiveInHierarchy()) {
        ActivateTree();
    } else {
        DeactivateTree();
    }
}

}  // namespace engine
