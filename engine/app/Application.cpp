/*
 * Owns the game objects and drives the frame: Step runs queued work, starts, updates, fixed steps,
 * late updates and routines in a set order, then FinishFrame carries out what was put off. Destroy
 * and LoadScene only record their request while a frame runs, and _deferDestroy holds back
 * destruction in the same way while objects are being built. A component is numbered when
 * registered, waits in _awaitingStart until it is active, and joins the phase lists just before
 * its Start. DestroyNow removes it from all of these again.
 */
#include "engine/app/Application.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "engine/scene/ObjectBuilder.h"

namespace engine {

Application::Application(AppConfig config)
    : _config(std::move(config)),
      _clock(_config.clock ? _config.clock : std::make_shared<SystemClock>()),
      _device(_config.device ? _config.device : std::make_shared<SettableDevice>()),
      _random(_config.seed) {
    // Joins two 32-bit draws into one 64-bit value, the first in the upper half. The device sits
    // behind a shared_ptr because std::function needs a copyable callable and std::random_device
    // can't be copied.
    if (!_config.unguessable) {
        _config.unguessable = [device = std::make_shared<std::random_device>()] {
            return (static_cast<std::uint64_t>((*device)()) << 32) ^ (*device)();
        };
    }
    // The overload with an error code reports failure without throwing, so the application still
    // comes up, with an error in the log.
    std::error_code error;
    std::filesystem::create_directories(_config.dataDir, error);
    if (error) {
        _log.Error("Data folder " + _config.dataDir.string() + " could not be created: " + error.message());
    }
    _prefs = std::make_unique<Preferences>(_config.dataDir, _log);
    _content = _config.content ? _config.content : std::make_shared<ContentLibrary>(_config.contentDir, _log);
    _time.fixedDeltaTime = _config.fixedDeltaTime;
}

Application::~Application() {
    // Disable and destroy everything while the services the components use still exist. A component
    // going may destroy another root on its way out, so the roots are held by weak handles.
    std::vector<Ref<GameObject>> roots;
    for (const auto& o : _objects) {
        if (!o->Parent()) {
            roots.emplace_back(o.get());
        }
    }
    for (const Ref<GameObject>& root : roots) {
        if (GameObject* object = root.Get()) {
            DestroyNow(*object);
        }
    }
    _objects.clear();
}

// The reference stays valid as the list grows, because the list holds pointers and the object
// itself doesn't move.
GameObject& Application::CreateObject(std::string name) {
    _objects.push_back(std::make_unique<GameObject>(*this, std::move(name), _activeSceneHandle));
    return *_objects.back();
}

GameObject* Application::Instantiate(const std::string& templateName, std::optional<glm::vec3> position,
                                     std::optional<glm::quat> rotation, Transform* parent) {
    const nlohmann::json* definition = _content->Template(templateName);
    if (!definition) {
        _log.Error("Template " + templateName + " was not found.");
        return nullptr;
    }
    return InstantiateJson(*definition, "template " + templateName, position, rotation, parent);
}

GameObject* Application::InstantiateJson(const nlohmann::json& definition, const std::string& sourceName,
                                         std::optional<glm::vec3> position, std::optional<glm::quat> rotation,
                                         Transform* parent) {
    // A copy, so that the placement doesn't change the definition, which later instances are built
    // from too.
    nlohmann::json placed = definition;
    // Position and rotation are applied before the tree wakes, as the template's own would be.
    if (position) {
        placed["position"] = {position->x, position->y, position->z};
    }
    ObjectBuilder builder(*this, sourceName);
    if (rotation) {
        builder.SetRootRotation(*rotation);
    }
    // A component may destroy its own object while the tree is being built. Deferring keeps that
    // object alive until the builder is done with it.
    ++_deferDestroy;
    GameObject* root = builder.Build(placed, parent);
    --_deferDestroy;
    // Read before the pending objects are destroyed below, since root may be freed there.
    const bool destroyedItself = root && root->_destroyPending;
    if (!_inFrame && _deferDestroy == 0) {
        DestroyPendingObjects();
    }
    // An object already marked for destruction is reported as null, even if it lives on until the
    // end of the frame.
    return destroyedItself ? nullptr : root;
}

void Application::RegisterComponent(Component& component) {
    component._creationIndex = _componentsCreated++;
    AwaitStart(component);
}

// Does nothing for a component already waiting, as emplace keeps the existing entry, so repeated
// calls are harmless.
void Application::AwaitStart(Component& component) {
    if (!component._started && component.IsActiveAndEnabled()) {
        _awaitingStart.emplace(component._creationIndex, &component);
    }
}

void Application::LeavePhase(Component& component, FramePhase phase) {
    _phases[static_cast<std::size_t>(phase)].Remove(component._creationIndex);
}

// Marks the whole subtree at once, so Find and RootObjects skip it from now on even when the
// destruction itself comes later. Outside a frame and outside a build the object is gone when this
// returns.
void Application::Destroy(GameObject& object) {
    std::vector<GameObject*> tree;
    object.CollectHierarchy(tree);
    for (GameObject* o : tree) {
        o->_destroyPending = true;
    }
    _destroyRequested = true;
    if (!_inFrame && _deferDestroy == 0) {
        DestroyNow(object);
    }
}

void Application::DestroyImmediate(GameObject& object) {
    DestroyNow(object);
}

// Works in two passes: the whole tree is disabled before the first OnDestroy runs, and OnDestroy
// then goes through the tree in reverse. The caller's reference is dead afterwards.
void Application::DestroyNow(GameObject& object) {
    if (object._destroyed) {
        return;
    }
    std::vector<GameObject*> tree;
    object.CollectHierarchy(tree);
    for (GameObject* o : tree) {
        for (auto& c : o->_components) {
            c->RunDisable();
        }
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->_components) {
            // A component that never woke gets no OnDestroy.
            if (c->_awoken) {
                c->OnDestroy();
            }
            _routines.StopAll(*c);
            _routines.CancelAllInvokes(*c);
            // The phase lists and the start queue hold plain pointers, so the component must leave
            // them before it is freed.
            for (PhaseList& list : _phases) {
                list.Remove(c->_creationIndex);
            }
            _awaitingStart.erase(c->_creationIndex);
        }
        o->_destroyed = true;
        o->_life.reset();
    }
    // Detached first, because the parent may outlive this object.
    object.GetTransform().SetParent(nullptr, true);
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& o) { return o->_destroyed; });
}

// Marks the root and not the object itself, because LoadSceneNow looks only at roots when it
// decides what leaves.
void Application::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->Parent()) {
        root = root->Parent();
    }
    root->_scene = PersistentScene;
}

GameObject* Application::Find(std::string_view name) const {
    for (const auto& o : _objects) {
        if (o->Name() == name && o->ActiveInHierarchy() && !o->_destroyPending) {
            return o.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Application::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : _objects) {
        if (!o->Parent() && !o->_destroyPending) {
            roots.push_back(o.get());
        }
    }
    return roots;
}

std::string Application::ActiveSceneName() {
    const auto* entry = _content->FindScene(_activeScene);
    return entry ? entry->name : std::string();
}

void Application::LoadScene(int sceneIndex) {
    // Only one request is kept per frame: a second call replaces the first.
    if (_inFrame) {
        _pendingScene = sceneIndex;
    } else {
        LoadSceneNow(sceneIndex);
    }
}

void Application::LoadSceneNow(int sceneIndex) {
    const nlohmann::json* scene = _content->SceneFile(sceneIndex);
    // Checked before anything is destroyed, so a bad index leaves the current scene as it was.
    if (!scene) {
        _log.Error("Scene with build index " + std::to_string(sceneIndex) + " couldn't be loaded.");
        return;
    }
    // Collected first, because DestroyNow erases from _objects and would upset a loop over it.
    std::vector<GameObject*> leaving;
    for (const auto& o : _objects) {
        if (!o->Parent() && o->_scene != PersistentScene) {
            leaving.push_back(o.get());
        }
    }
    for (GameObject* o : leaving) {
        DestroyNow(*o);
    }
    _activeScene = sceneIndex;
    // Each load gets a new handle, even for the same scene index. It is set before the build,
    // since new objects take the active handle.
    _activeSceneHandle = ++_nextSceneHandle;
    const std::string source = "scene " + std::to_string(sceneIndex);
    ++_deferDestroy;
    if (scene->contains("objects")) {
        for (const auto& definition : (*scene)["objects"]) {
            ObjectBuilder(*this, source).Build(definition, nullptr);
        }
    }
    // Listeners run while destruction is still deferred, so what they destroy goes in the pass
    // just below or at a later one.
    _sceneLoaded.Invoke(sceneIndex);
    --_deferDestroy;
    if (!_inFrame && _deferDestroy == 0) {
        DestroyPendingObjects();
    }
}

void Application::RunStarts() {
    // In creation order, among the components that existed as the pass began. One made ready by an
    // earlier Start still starts in this pass when its turn is ahead, else next frame; one that is
    // no longer ready when its turn comes waits until it is ready again.
    const std::uint64_t end = _componentsCreated;
    auto next = _awaitingStart.begin();
    while (next != _awaitingStart.end() && next->first < end) {
        const std::uint64_t index = next->first;
        Component* c = next->second;
        // Taken out before its Start runs. A component that turns out not to be ready is dropped
        // here, and AwaitStart has to queue it again.
        _awaitingStart.erase(next);
        if (c->IsActiveAndEnabled() && !c->_object->_destroyPending) {
            for (PhaseList& list : _phases) {
                list.Insert(index, *c);  // before its Start, which may destroy it
            }
            c->RunStart();
        }
        // Start may add or remove entries, so the place is looked up again by index. If component
        // 2 readies 4 and 1, then 4 still starts in this pass and 1 waits for the next frame.
        next = _awaitingStart.upper_bound(index);
    }
}

// Turns the varying frame time into steps of equal length and carries the rest over. With a step
// of 0.02 and a dt of 0.05, two steps run and 0.01 is kept.
void Application::RunFixedSteps(float dt) {
    _fixedAccumulator += dt;
    const float step = _time.fixedDeltaTime;
    int steps = 0;
    // The small tolerance lets a step run when rounding has left the sum just short of it.
    while (_fixedAccumulator + 1e-9 >= step && steps < _config.maxFixedStepsPerFrame) {
        _fixedAccumulator -= step;
        ++steps;
        ++_time.fixedStepCount;
        RunPhase(FramePhase::FixedUpdate, [step](Component& c) { c.FixedUpdate(step); });
        ForEachSystem([&](IFrameSystem& system) { system.FixedStep(*this, step); });
        _routines.RunFixedStep(_time.time, _time.frameCount);
    }
    // Reaching the cap drops the backlog, so one slow frame doesn't burden the next ones. With a
    // cap of 5, a step of 0.02 and a dt of 0.5, five steps run and the other 0.4 is forgotten.
    if (steps == _config.maxFixedStepsPerFrame) {
        _fixedAccumulator = 0;
    }
}

void Application::DestroyPendingObjects() {
    if (!_destroyRequested) {
        return;
    }
    _destroyRequested = false;  // set again by a Destroy from an OnDestroy below, for the next call
    std::vector<GameObject*> doomed;
    for (const auto& o : _objects) {
        // Only the topmost marked objects are collected, because DestroyNow takes their children
        // along.
        if (o->_destroyPending && !o->_destroyed && (!o->Parent() || !o->Parent()->_destroyPending)) {
            doomed.push_back(o.get());
        }
    }
    for (GameObject* o : doomed) {
        DestroyNow(*o);
    }
}

void Application::FinishFrame() {
    DestroyPendingObjects();
    for (PhaseList& list : _phases) {
        list.Compact();
    }
    if (_pendingScene) {
        const int scene = *_pendingScene;
        // Cleared before the load, so the request is not carried out again next frame.
        _pendingScene.reset();
        LoadSceneNow(scene);
    }
}

// Negative values, NaN and infinity all become 0, which stops scaled time.
void Application::SetTimeScale(float scale) {
    _time.timeScale = std::isfinite(scale) && scale > 0 ? scale : 0.0f;
}

void Application::Step(float realDt) {
    _inFrame = true;
    ++_time.frameCount;
    _time.unscaledDeltaTime = realDt;
    _time.unscaledTime += realDt;
    // Scaled time drives the updates: at a time scale of 0.5, a real 0.04 gives a dt of 0.02. At 0
    // the updates still run, with a dt of 0, and nothing is added towards fixed steps.
    const float dt = realDt * _time.timeScale;
    _time.deltaTime = dt;
    _time.time += dt;
    _queue.RunPending();
    ForEachSystem([&](IFrameSystem& system) { system.BeginFrame(*this); });
    // Comes before the phases, so a component that starts now is already in their lists for this
    // frame.
    RunStarts();
    RunPhase(FramePhase::Update, [dt](Component& c) { c.Update(dt); });
    RunFixedSteps(dt);
    RunPhase(FramePhase::LateUpdate, [dt](Component& c) { c.LateUpdate(dt); });
    _routines.RunFrameStep(_time.time, _time.frameCount);
    _routines.RunInvokes(_time.time);
    ForEachSystem([&](IFrameSystem& system) { system.EndFrame(*this); });
    // Cleared before FinishFrame, because a scene load there destroys what was marked during its
    // build only when no frame is running.
    _inFrame = false;
    FinishFrame();
}

}  // namespace engine
