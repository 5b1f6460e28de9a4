#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/app/FrameSystem.h"
#include "engine/app/FrameTime.h"
#include "engine/app/PhaseList.h"
#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/time/RoutineRunner.h"

namespace engine {

struct AppConfig {
    std::filesystem::path dataDir;     // the player's data folder: preferences, stores
    std::filesystem::path contentDir;  // authored content
    std::uint64_t seed = 1;
    std::shared_ptr<IClock> clock;    // the machine's clock when empty
    std::shared_ptr<IDevice> device;  // a SettableDevice when empty
    bool isEditor = false;            // running inside the authoring tools
    bool audioOutput = false;         // play through the machine's sound device when there is one
    float fixedDeltaTime = 0.02f;
    int maxFixedStepsPerFrame = 8;  // keeps a slow frame from spiralling
    // Draws nobody may predict (secrets, tokens other players must not guess); the system's random
    // device when empty. The seeded Rng() is for play, never for these.
    std::function<std::uint64_t()> unguessable = nullptr;
    // That content as another application of this thread already reads it, shared to read each file
    // once and keep one copy (a crew of bots); when empty, the application reads contentDir itself.
    std::shared_ptr<ContentLibrary> content = nullptr;
};

// One running client: its objects and scenes, its frame loop, and everything that would otherwise
// be global (log, clock, chance, preferences, content, the managers' instances). Several live side
// by side in one process.
class Application {
public:
    explicit Application(AppConfig config);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    engine::Log& GetLog() { return _log; }
    Preferences& Prefs() { return *_prefs; }
    IClock& Clock() { return *_clock; }
    Random& Rng() { return _random; }
    std::uint64_t UnguessableDraw() { return _config.unguessable(); }
    IDevice& Device() { return *_device; }
    ServiceRegistry& Services() { return _services; }
    MainThreadQueue& Queue() { return _queue; }
    ComponentRegistry& ComponentTypes() { return _componentTypes; }
    ContentLibrary& Content() { return *_content; }
    RoutineRunner& Routines() { return _routines; }
    const FrameTime& Time() const { return _time; }
    const AppConfig& Config() const { return _config; }
    bool IsEditor() const { return _config.isEditor; }

    // One frame: callbacks, updates, fixed steps, late updates, routines, state sent, then the
    // end-of-frame destruction and scene load.
    void Step(float dt);  // dt in real seconds; game time moves by dt times the time scale
    // 0 stops game time (updates, physics, routines and delayed calls see no time pass) while the
    // frame loop, input and the network go on.
    void SetTimeScale(float scale);
    void AddFrameSystem(IFrameSystem& system) { _systems.push_back(&system); }
    void RemoveFrameSystem(IFrameSystem& system) { std::erase(_systems, &system); }
    // The service of type T, made by `create` on first use and joined to the frame loop then.
    template <class T>
    T& OwnedFrameSystem(const std::function<std::unique_ptr<T>()>& create) {
        bool created = false;
        T& system = _services.Owned<T>([&] {
            created = true;
            return create();
        });
        if (created) {
            AddFrameSystem(system);
        }
        return system;
    }

    // Objects. New objects belong to the active scene.
    GameObject& CreateObject(std::string name);
    // Builds an object tree from a template by name; nothing (and an error in the log) when the
    // template is missing or malformed.
    GameObject* Instantiate(const std::string& templateName, std::optional<glm::vec3> position = {},
                            std::optional<glm::quat> rotation = {}, Transform* parent = nullptr);
    GameObject* InstantiateJson(const nlohmann::json& definition, const std::string& sourceName,
                                std::optional<glm::vec3> position = {},
                                std::optional<glm::quat> rotation = {}, Transform* parent = nullptr);
    void Destroy(GameObject& object);  // at the end of the frame, with its children
    void DestroyImmediate(GameObject& object);
    void DontDestroyOnLoad(GameObject& object);

    GameObject* Find(std::string_view name) const;  // first active object with that name
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : _objects) {
            if (o->_destroyPending || (!includeInactive && !o->ActiveInHierarchy())) {
                continue;
            }
            if (auto* t = o->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const auto& o : _objects) {
            if (o->_destroyPending || (!includeInactive && !o->ActiveInHierarchy())) {
                continue;
            }
            if (auto* t = o->GetComponent<T>()) {
                found.push_back(t);
            }
        }
        return found;
    }
    std::vector<GameObject*> RootObjects() const;  // of every loaded scene, the persistent one included
    std::size_t ObjectCount() const { return _objects.size(); }

    // Scenes. Loading happens at the end of the current frame (or at once outside a frame).
    void LoadScene(int sceneIndex);
    int ActiveSceneIndex() const { return _activeScene; }
    std::string ActiveSceneName();
    Event<int>& SceneLoadedEvent() { return _sceneLoaded; }

private:
    friend class GameObject;
    friend class Component;
    void RegisterComponent(Component& component);
    void AwaitStart(Component& component);  // when it became active and enabled and has not started
    void LeavePhase(Component& component, FramePhase phase);  // it keeps the default of that phase
    void RunStarts();
    void RunFixedSteps(float dt);
    // Calls the components of a phase that are active and enabled, among those listed as it began.
    template <typename Call>
    void RunPhase(FramePhase phase, Call call) {
        const PhaseList& list = _phases[static_cast<std::size_t>(phase)];
        const std::size_t count = list.Size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = list.At(i);
            if (c && c->IsActiveAndEnabled()) {
                call(*c);
            }
        }
    }
    void FinishFrame();
    void DestroyPendingObjects();
    void DestroyNow(GameObject& object);
    void LoadSceneNow(int sceneIndex);
    // A system added during a pass (a service created on first use) takes its turn from the next pass.
    template <typename Call>
    void ForEachSystem(Call call) {
        const std::size_t count = _systems.size();
        for (std::size_t i = 0; i < count && i < _systems.size(); ++i) {
            call(*_systems[i]);
        }
    }

    AppConfig _config;
    engine::Log _log;
    std::shared_ptr<IClock> _clock;
    std::shared_ptr<IDevice> _device;
    Random _random;
    std::unique_ptr<Preferences> _prefs;
    std::shared_ptr<ContentLibrary> _content;
    MainThreadQueue _queue;
    ComponentRegistry _componentTypes;
    RoutineRunner _routines;
    FrameTime _time;
    std::vector<IFrameSystem*> _systems;

    std::vector<std::unique_ptr<GameObject>> _objects;
    // The started components of each phase, until they show they keep its default: frames skip the
    // many that never override it. Only a Start adds to them, so none joins during a walk.
    std::array<PhaseList, FramePhaseCount> _phases;
    // Components that became ready and have not started, by creation index: each frame visits only
    // these, not every inactive panel that never started.
    std::map<std::uint64_t, Component*> _awaitingStart;
    std::uint64_t _componentsCreated = 0;
    bool _inFrame = false;
    bool _destroyRequested = false;  // spares the end of each frame a walk of every object
    int _deferDestroy = 0;  // inside a build or a scene load: an Awake may destroy what is still being woken
    double _fixedAccumulator = 0;

    int _activeScene = -1;
    SceneHandle _nextSceneHandle = 0;
    SceneHandle _activeSceneHandle = 0;
    std::optional<int> _pendingScene;
    Event<int> _sceneLoaded;
    // Last, so the stores and services it owns go first and may still use everything above.
    ServiceRegistry _services;
};

}  // namespace engine
