// The runtime: scenes and their objects, the one clock, the frame loop and the engine systems
// (physics, rendering, audio, input, ...) that hook into it. A test makes a World, loads a scene
// and calls Step(frameTime) to run frames; the window is only one more presenter of those frames.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace sky {

// Game time advances by the frame time times timeScale; the physics step runs from an
// accumulator of game time in fixed steps.
struct Time {
    float deltaTime = 0;            // game seconds of this frame (fixedDeltaTime inside FixedUpdate)
    float unscaledDeltaTime = 0;    // frame time before the time scale
    double time = 0;                // game seconds since start
    double unscaledTime = 0;
    double fixedTime = 0;           // game time of the last physics step
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;  // longer frames are cut, so a hitch cannot run away
    long long frameCount = 0;
    bool inFixedStep = false;
};

struct Scene {
    int id = 0;
    std::string name;
    bool isLoaded = false;
    std::vector<GameObject*> roots;
};

// Engine subsystems hook into the frame at these points. The order of one frame (World::Step),
// written down here once:
//   1. The clock advances: deltaTime = frame time x timeScale, the frame time cut at
//      maximumDeltaTime.
//   2. BeginFrame of every system, in the order added. The host adds ResourceStore, Platform,
//      PlayerPrefs, EventLog, Input (this frame's touches and keys; the gesture recognizer turns
//      them into finger events as soon as they are in), Network (finished downloads complete),
//      Physics2D, AudioSystem, RenderSystem and the display; UIEventSystem joins when first asked
//      for, after them, and delivers this frame's presses, clicks and drags. So a press takes
//      effect in the frame it happens in.
//   3. Asynchronous scene loads advance; Start of what woke since the last frame.
//   4. The fixed steps the accumulator holds, each: FixedUpdate of every component,
//      AfterFixedUpdate of every system (Physics2D steps the bodies and reports contacts),
//      routines waiting for a fixed step, Start of what woke meanwhile.
//   5. Update of every component; routines waiting for the next frame; due named calls;
//      AfterUpdate of every system.
//   6. LateUpdate; Render of every system; the overlay pass; Present of every system.
//   7. Routines waiting for the end of the frame; EndFrame of every system (the mixer advances).
//   8. Destroys that are due; a scene load asked for during the frame replaces the active scene;
//      destroyed objects are freed.
// Systems with no hook (AppOverrides, say) are only state the world keeps for one run.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void BeginFrame() {}
    virtual void AfterFixedUpdate() {}  // once per physics step, after every FixedUpdate
    virtual void AfterUpdate() {}       // after Update, routines and delayed calls
    virtual void Render() {}            // after LateUpdate
    virtual void Present() {}           // after the overlay pass
    virtual void EndFrame() {}          // after end-of-frame routines
    virtual void OnDestroying(GameObject&) {}
    virtual void OnDestroying(Component&) {}
    virtual void OnSceneUnloading(Scene&) {}
    // The world placement of an object holding still renderers changed.
    virtual void OnPlacementChanged(GameObject&) {}
};

// Progress of an asynchronous scene load. Activation waits while allowSceneActivation is false,
// with progress held at 0.9.
class SceneLoadOperation : public AsyncOperation {
public:
    bool allowSceneActivation = true;
    bool IsDone() const override { return done_; }
    float Progress() const override { return progress_; }
    const std::string& sceneName() const { return name_; }
    // The scene could not be had (not in the build, or gone by the time it was read).
    bool failed() const { return failed_; }

private:
    friend class World;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    int framesLeft_ = 2;
    std::shared_ptr<nlohmann::json> document_;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game code runs in (the last one made that is still alive).
    static World* Current();

    // The application is in the background (window unfocused or minimised): frames still pump
    // input and present the last picture, and the run's clock goes on, but game time, physics,
    // updates, routines, delayed calls and sound stand still until it is resumed.
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }

    // Runs one frame of frameTime real seconds.
    void Step(float frameTime);
    bool InFrame() const { return inFrame_; }

    // Objects. New objects go to the active scene unless parented.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // Destroys at the end of the frame, or after delay game seconds.
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // Destroys now: OnDisable/OnDestroy run before this returns.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    void DontDestroyOnLoad(GameObject* object);

    // Finding, across all loaded scenes. Find and FindWithTag see active objects only.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Scene* s : LoadedScenes())
            for (GameObject* root : s->roots)
                if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Scene* s : LoadedScenes())
            for (GameObject* root : s->roots)
                for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }

    // Scenes. The persistent scene holds objects kept across loads.
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    std::vector<Scene*> LoadedScenes() const;
    // Where scene documents come from (the resource store, asset bundles); null if unknown.
    using SceneSource = std::function<std::shared_ptr<nlohmann::json>(std::string_view name)>;
    void SetSceneSource(SceneSource source) { sceneSource_ = std::move(source); }
    const SceneSource& sceneSource() const { return sceneSource_; }
    bool HasScene(std::string_view name) const;
    // Where object templates come from by path (nested template instances, TemplateRef fields).
    using TemplateSource = std::function<std::shared_ptr<const nlohmann::json>(std::string_view path)>;
    void SetTemplateSource(TemplateSource source) { templateSource_ = std::move(source); }
    std::shared_ptr<const nlohmann::json> FindTemplate(std::string_view path) const {
        return templateSource_ ? templateSource_(path) : nullptr;
    }
    // Replaces the active scene at the end of this frame (or of the next one outside a frame).
    bool LoadScene(std::string_view name);
    // Replaces the active scene at once; for start-up and tests.
    bool LoadSceneNow(std::string_view name);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
    Event<Scene&> sceneLoaded;
    Event<Scene&> sceneUnloaded;

    // Systems, owned by the world and called in the order added.
    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systemTypes_.emplace_back(typeid(T));
        systems_.push_back(std::move(system));
        return raw;
    }
    // T may also be an interface a system implements (the first that does).
    template <class T>
    T* GetSystem() const {
        if constexpr (std::is_base_of_v<WorldSystem, T>)
            for (std::size_t i = 0; i < systems_.size(); ++i)
                if (systemTypes_[i] == typeid(T)) return static_cast<T*>(systems_[i].get());
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // The system of type T, made (default-constructed) on first use: how a layer above the
    // engine keeps state for one run (the root's registry, the live gesture recognizer).
    template <class T>
    T& SystemOf() {
        if (T* s = GetSystem<T>()) return *s;
        return *AddSystem(std::make_unique<T>());
    }

    // Routines and named calls; used through Component.
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    RoutineHandle StartChild(Component& owner, Routine::Handle handle);
    void StopRoutine(const RoutineHandle& routine);
    void StopRoutines(Component& owner);
    void AddInvoke(Component& owner, std::string method, float delay, float period);
    void CancelInvokes(Component& owner, std::string_view method);  // empty: all
    bool IsInvoking(const Component& owner, std::string_view method) const;
    std::size_t RoutineCount() const { return routines_.size(); }

    // Lifecycle plumbing used by GameObject and the scene loader.
    void OnComponentAdded(Component& c);
    void OnActivationChanged(GameObject& object, bool nowActive);
    void OnEnabledChanged(Component& c);
    void OnPlacementChanged(GameObject& object) {
        EachSystem([&](WorldSystem& s) { s.OnPlacementChanged(object); });
    }
    void AddRoot(GameObject* object, Scene* scene);
    void RemoveRoot(GameObject* object);
    // Holds back Awake/OnEnable while a load builds objects, then delivers them in order.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

private:
    struct InvokeEntry {
        Ref<Component> owner;
        const Component* ownerKey;
        std::string method;
        double due;
        float period;  // < 0: once
    };
    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };

    void RunFixedSteps();
    void RunStarts();
    void ResumeRoutines(WaitKind phase);
    void Resume(const RoutineHandle& r);
    void FinishRoutine(const RoutineHandle& r);
    void RunInvokes();
    void ProcessDestroys(bool endOfFrame);
    void DestroyNow(GameObject* object);
    void DestroyNow(Component* component);
    void DestroyRoots(Scene& scene);
    void Deactivate(Component& c);
    void Activate(Component& c);
    void Collect();
    void SwitchTo(std::string name, std::shared_ptr<nlohmann::json> document);
    void AdvanceAsyncLoads();
    template <class F>
    void ForEachLive(std::uint8_t hook, F&& f);  // components of types that override that hook

    Time time_;
    bool inFrame_ = false;
    bool paused_ = false;
    double fixedAccumulator_ = 0;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> live_;      // every component not yet destroyed, in creation order
    std::vector<Component*> starting_;  // awoken and enabled, Start not yet called
    std::vector<std::pair<GameObject*, std::vector<Component*>>> batch_;
    int batchDepth_ = 0;
    std::vector<std::unique_ptr<Component>> graveyard_;
    bool collectDue_ = false;  // something was destroyed since the last end-of-frame sweep
    std::vector<std::unique_ptr<GameObject>> objectGraveyard_;
    std::vector<PendingDestroy> pendingDestroys_;

    std::vector<RoutineHandle> routines_;
    std::vector<InvokeEntry> invokes_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* persistent_ = nullptr;
    int nextSceneId_ = 1;
    SceneSource sceneSource_;
    TemplateSource templateSource_;
    std::optional<std::string> pendingSceneLoad_;
    std::vector<std::shared_ptr<SceneLoadOperation>> asyncLoads_;

    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::vector<std::type_index> systemTypes_;
    // Calls f on every system in the order added. By index, over the systems there were when the
    // pass began: one that joins during the pass (made on first use) is called from the next one.
    template <class F>
    void EachSystem(F&& f) {
        for (std::size_t i = 0, n = systems_.size(); i < n; ++i) f(*systems_[i]);
    }
    World* previous_ = nullptr;
};

}  // namespace sky
