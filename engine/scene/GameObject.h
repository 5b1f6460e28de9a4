#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Application;

using SceneHandle = int;
constexpr SceneHandle PersistentScene = -1;  // objects kept across scene loads

// A scene object: a name, a tag, a layer, an active flag, a transform and its components.
// Owned by the application; created with Application::CreateObject or Instantiate and removed
// with Application::Destroy at the end of the frame.
class GameObject {
public:
    GameObject(Application& app, std::string name, SceneHandle scene);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Application& App() const { return _app; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    GameObject* Parent() const;
    GameObject* FindChild(std::string_view path) const;  // by name or "a/b" path
    SceneHandle Scene() const;                           // the scene of the hierarchy's root

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy && !_destroyed; }
    void SetActive(bool active);
    bool IsDestroyed() const { return _destroyed; }
    bool IsDestroyPending() const { return _destroyPending; }
    // Shared with Ref<T>: expires when the object is destroyed.
    std::weak_ptr<const void> LifeToken() const { return _life; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return nullptr;
        }
        if (auto* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : _transform.Children()) {
            if (auto* t = child->Owner().GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return;
        }
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        for (Transform* child : _transform.Children()) {
            child->Owner().GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->Parent()) {
            if (auto* t = o->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class Application;
    friend class Transform;
    friend class ObjectBuilder;
    friend class Component;

    Component& Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    // Brings the cached flag of this object and its subtree up to date after an active flag or a
    // parent changed; components that became ready wait for their Start.
    void RefreshActiveInHierarchy();
    void ActivateTree();    // Awake and OnEnable where the hierarchy became active
    void DeactivateTree();  // OnDisable where it became inactive
    void CollectHierarchy(std::vector<GameObject*>& out);

    Application& _app;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    SceneHandle _scene;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;  // this and every ancestor active: read by every frame pass
    bool _destroyPending = false;
    bool _destroyed = false;
    bool _building = false;  // inside an instantiation: lifecycle waits until the whole tree is built
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    std::shared_ptr<const void> _life = std::make_shared<char>(0);
};

// A reference to an object or component that reads as null once its object is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }

    T* Get() const { return _life.expired() ? nullptr : _target; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    void Reset(T* target) {
        _target = target;
        if constexpr (std::is_base_of_v<GameObject, T>) {
            _life = target ? target->LifeToken() : std::weak_ptr<const void>();
        } else if constexpr (std::is_same_v<Transform, T>) {
            _life = target ? target->Owner().LifeToken() : std::weak_ptr<const void>();
        } else {
            _life = target ? target->Object().LifeToken() : std::weak_ptr<const void>();
        }
    }
    T* _target = nullptr;
    std::weak_ptr<const void> _life;
};

}  // namespace engine
