#pragma once

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/core/FramePool.h"
#include "engine/core/FrameTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/HandleTable.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneList.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeSlot.h"
#include "engine/math/Random.h"

namespace engine {

class Engine;

namespace detail {
// The engine of this thread. Read inline: handles, routine frames and per-engine state reach the
// engine through it many times a frame.
extern constinit thread_local Engine* currentEngine;
}  // namespace detail

// The world: owns every scene object, the loaded scenes, the clock, the routine scheduler, the
// random generator and the plugged-in services, and runs the frame loop. One frame:
//   pending Starts → fixed steps due (FixedUpdate, physics, contact notices, routines waiting
//   for the step) → Update → routines waiting a frame or seconds, delayed calls → LateUpdate →
//   draw → GUI passes (layout, repaint) → end-of-frame routines → pending destructions →
//   pending scene load.
// Errors thrown by a component's callback or routine are caught here, logged at exception level
// naming the object and the component, and the loop carries on.
class Engine {
 public:
  explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<ManualClock>(),
                  uint64_t seed = 0);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this thread (the most recently made one still alive). Each thread has its own,
  // so engines on two threads run side by side without sharing anything.
  static Engine& Current();
  static Engine* TryCurrent() { return detail::currentEngine; }

  // --- frame loop
  void RunFrame();
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
  }
  FrameTime& time() { return time_; }
  const FrameTime& time() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0 ? 0 : scale; }
  Clock& clock() { return *clock_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Random& random() { return random_; }
  Scheduler& scheduler() { return scheduler_; }
  // 0 during the layout pass, 1 during the repaint pass.
  int guiPass() const { return guiPass_; }
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Presentation: the work of a frame that only a watcher sees, namely the UI's layout, meshes
  // and drawing, the GUI passes and the highlight of the control under a resting pointer. On by
  // default; headless simulations switch it off, since nobody sees those frames. Nothing the
  // game decides may depend on it: the same seed plays the same match either way.
  void SetPresentation(bool on) { presentation_ = on; }
  bool presentation() const { return presentation_; }

  // --- services
  template <class S, class... A>
  S& AddSystem(A&&... args) {
    auto system = std::make_unique<S>(std::forward<A>(args)...);
    S& ref = *system;
    systems_.push_back({std::type_index(typeid(S)), std::move(system)});
    ForgetSystemLookups();
    return ref;
  }
  // The service of type S (exactly, else the first that is an S), or nullptr. Answers are kept
  // per type until a service is added, so steady-state lookups cost one read.
  template <class S>
  S* GetSystem() const {
    const size_t slot = TypeSlotOf<S>();
    if (slot < systemLookups_.size() && systemLookups_[slot].known)
      return static_cast<S*>(systemLookups_[slot].system);
    S* found = FindSystem<S>();
    if (tearingDown_) return found;  // services are going: keep no answers
    if (slot >= systemLookups_.size()) systemLookups_.resize(std::max(slot + 1, TypeSlotCount()));
    systemLookups_[slot] = {true, found};
    return found;
  }

  // --- state of the libraries above the core (a picture cache, a registry, a scene singleton's
  // link), one T per engine, so this engine needs not know their types. Made on first ask (given
  // the engine when T takes it), destroyed with the engine after its objects and services, newest
  // first. Steady-state lookups cost one read.
  template <class T>
  T& PerEngine() {
    const size_t slot = TypeSlotOf<T>();
    if (slot < perEngine_.bySlot.size() && perEngine_.bySlot[slot])
      return *static_cast<T*>(perEngine_.bySlot[slot]);
    T* made;
    if constexpr (std::is_constructible_v<T, Engine&>)
      made = new T(*this);
    else
      made = new T();
    perEngine_.Adopt(slot, made, [](void* p) { delete static_cast<T*>(p); });
    return *made;
  }
  // The T made by PerEngine<T>() so far, or nullptr.
  template <class T>
  T* FindPerEngine() const {
    const size_t slot = TypeSlotOf<T>();
    return slot < perEngine_.bySlot.size() ? static_cast<T*>(perEngine_.bySlot[slot]) : nullptr;
  }

  // Where this engine's routine frames come from and go back to.
  FramePool& framePool() { return framePool_; }

  // --- objects
  // A new object at the root of `scene` (the active scene by default), active, at the origin.
  GameObject& CreateObject(std::string name = "GameObject", Scene* scene = nullptr);
  GameObject& CreateObject(std::string name, Transform& parent);
  // A deep copy of `original` with every component and field; links into the copied tree point
  // at the copy's counterparts, links out of it stay. Placed under `parent` (or as a root of the
  // active scene), local placement kept.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                          Transform* parent = nullptr);
  // Deferred to the end of the frame (or `delaySeconds` of scaled time later); until then the
  // object stays in its parent's child list.
  void Destroy(GameObject& object, float delaySeconds = 0);
  void Destroy(Component& component);
  // Moves a root object (and its tree) into the scene that survives scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // --- scenes
  SceneList& buildList() { return buildList_; }
  // Loads at the end of the current frame, replacing every loaded scene but the persistent one.
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  // Loads at once; for start-up and tests, never from inside a frame.
  void LoadSceneNow(int buildIndex);
  // Builds a scene outside the build list at once (tests); replaces loaded scenes likewise.
  Scene& LoadSceneNow(std::string name, const SceneList::Builder& builder);
  Scene* activeScene() const { return activeScene_; }
  Scene* persistentScene() const { return persistentScene_.get(); }
  // Loaded scenes in load order, the persistent scene last (when it exists).
  std::vector<Scene*> loadedScenes() const;
  bool isSceneLoadPending() const { return pendingScene_ >= 0; }
  // Raised after a scene is loaded and woken, with its build index.
  Event<int> sceneLoaded;
  // Raised before the loaded scenes are torn down for a load.
  Event<> sceneUnloading;

  // --- searches (active objects only, in scene order: roots, then depth first)
  template <class T>
  T* FindObjectOfType() const {
    T* found = nullptr;
    ForEachActiveObject([&](GameObject& o) {
      if (!found) found = o.GetComponent<T>();
      return found != nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    ForEachActiveObject([&](GameObject& o) {
      o.GetComponents(out);
      return false;
    });
    return out;
  }
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;
  size_t objectCount() const { return objects_.size(); }

  // --- error handling shared by the loop, routines and services
  void ReportException(const Component* component, const char* where, std::exception_ptr error);
  // Runs `fn`, reporting what it throws against `component`.
  template <class F>
  void Guarded(const Component* component, const char* where, F&& fn) {
    try {
      fn();
    } catch (...) {
      ReportException(component, where, std::current_exception());
    }
  }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class Scheduler;

  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<EngineSystem> system;
  };
  struct SystemLookup {
    bool known = false;
    void* system = nullptr;  // an S* for the type in this slot
  };

  template <class S>
  S* FindSystem() const {
    for (const auto& entry : systems_)
      if (entry.type == std::type_index(typeid(S))) return static_cast<S*>(entry.system.get());
    for (const auto& entry : systems_)
      if (auto* s = dynamic_cast<S*>(entry.system.get())) return s;
    return nullptr;
  }
  void ForgetSystemLookups() {
    for (SystemLookup& lookup : systemLookups_) lookup = {};
  }
  struct PerEngineStore {
    struct Entry {
      size_t slot;
      void* state;
      void (*destroy)(void*);
    };
    std::vector<void*> bySlot;  // by TypeSlotOf<T>
    std::vector<Entry> made;    // in order of making
    PerEngineStore() = default;
    PerEngineStore(const PerEngineStore&) = delete;
    PerEngineStore& operator=(const PerEngineStore&) = delete;
    ~PerEngineStore();
    void Adopt(size_t slot, void* state, void (*destroy)(void*));
  };
  struct PendingDestroy {
    RefBase target;
    double due;
  };
  struct PendingInvoke {
    RefBase target;
    std::string operation;
    double due;
    float repeat;
  };

  template <class F>
  void ForEachActiveObject(F&& fn) const {
    for (const auto& scene : scenes_)
      for (GameObject* root : scene->rootObjects())
        if (VisitActive(*root, fn)) return;
    if (persistentScene_)
      for (GameObject* root : persistentScene_->rootObjects())
        if (VisitActive(*root, fn)) return;
  }
  template <class F>
  static bool VisitActive(GameObject& object, F& fn) {
    if (!object.activeInHierarchy()) return false;
    if (fn(object)) return true;
    for (Transform* child : object.transform().children())
      if (VisitActive(child->gameObject(), fn)) return true;
    return false;
  }

  // By index: a hook may add a service (one made on first use) without invalidating the walk.
  template <class F>
  void ForEachSystem(F&& fn) {
    for (size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i].system);
  }

  // Lifecycle plumbing.
  void ComponentAttached(Component& component);
  void WakeComponent(Component& component);
  void EnableComponent(Component& component);
  void DisableComponent(Component& component);
  void HierarchyActivationChanged(GameObject& object, bool wasActive);
  void RefreshActiveInHierarchy(GameObject& object, std::vector<GameObject*>& changed);
  void BeginDeferred();
  void EndDeferred();

  void RunStarts();
  void RunLoop(void (Component::*hook)(), uint8_t hookBit, const char* where);
  void RunInvokes();
  void ProcessDestroys(bool all);
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void ReleaseObject(GameObject& object);
  void CompactLoop();
  void AddToHookOrder(size_t loopIndex);
  void UnloadScenes();
  Scene& MakeScene(std::string name, int buildIndex, const SceneList::Builder& builder);
  void ProcessSceneLoad();
  Scene& RootSceneFor(Scene* requested);

  // Declared first, so they go last: objects and routine frames still use them while the members
  // below are destroyed.
  HandleTable handles_;
  PerEngineStore perEngine_;
  FramePool framePool_;
  HandleTable* previousHandles_ = nullptr;

  std::unique_ptr<Clock> clock_;
  FrameTime time_;
  Screen screen_;
  Random random_;
  Scheduler scheduler_;
  double fixedAccumulator_ = 0;
  int guiPass_ = 0;
  bool quitRequested_ = false;
  bool presentation_ = true;

  std::vector<SystemEntry> systems_;
  mutable std::vector<SystemLookup> systemLookups_;  // by TypeSlotOf<S>
  bool tearingDown_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> loop_;  // enabled components in enable order; nulls compacted later
  // Beside loop_: the hooks each may have code for (its type's empty hooks left out); 0 for a
  // null.
  std::vector<uint8_t> loopHooks_;
  // For each hook (by bit position), the places in loop_ whose bit is set, in loop order.
  std::array<std::vector<uint32_t>, 4> hookOrder_;
  bool loopDirty_ = false;
  std::vector<RefBase> startQueue_;
  std::vector<Component*> deferredWake_;
  std::vector<GameObject*> activationScratch_;
  int deferDepth_ = 0;
  std::vector<PendingDestroy> pendingDestroys_;
  std::vector<RefBase> pendingComponentDestroys_;
  std::vector<PendingInvoke> invokes_;

  SceneList buildList_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistentScene_;
  Scene* activeScene_ = nullptr;
  int pendingScene_ = -1;

  Engine* previous_ = nullptr;
};

}  // namespace engine
