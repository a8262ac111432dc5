/*
 * Runs the frame loop and carries objects and components from creation through waking, starting
 * and looping to destruction. A component enters through ComponentAttached, joins loop_ and the
 * start queue in EnableComponent, and leaves a null in loop_ when disabled, which CompactLoop
 * later squeezes out. Destroy and LoadScene record requests that RunFrame acts on after the
 * frame's hooks, so objects stay in place while hooks walk them. Instantiate and MakeScene bracket
 * their work with BeginDeferred and EndDeferred, so that Awake sees finished objects.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "engine/core/JsonFieldReader.h"
#include "engine/core/JsonFieldWriter.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace engine {

namespace detail {

// Null until this thread makes an engine. Constant initialisation lets other files read it without
// a run-time initialisation check.
constinit thread_local Engine* currentEngine = nullptr;

}  // namespace detail

namespace {

using detail::currentEngine;

}  // namespace

Engine::PerEngineStore::~PerEngineStore() {
  // Newest first; a state's destructor may still ask for another one.
  while (!made.empty()) {
    // The entry leaves both lists before its destructor runs. If that destructor asks for the same
    // type again, PerEngine finds an empty slot and makes a new state, which lands in `made` and
    // is destroyed by a later turn of this loop.
    Entry entry = made.back();
    made.pop_back();
    bySlot[entry.slot] = nullptr;
    entry.destroy(entry.state);
  }
}

// Owns `state` from the moment of the call: if either list fails to grow, the state is destroyed
// here and the error passed on, so the caller has nothing to free.
void Engine::PerEngineStore::Adopt(size_t slot, void* state, void (*destroy)(void*)) {
  try {
    if (slot >= bySlot.size()) bySlot.resize(std::max(slot + 1, TypeSlotCount()), nullptr);
    made.push_back({slot, state, destroy});
  } catch (...) {
    destroy(state);
    throw;
  }
  // Filled in last, once nothing more can throw, so a slot never points at a state destroyed by
  // the catch above.
  bySlot[slot] = state;
}

// Members are built in the order the header declares them, so this engine's handle table is
// already current when the clock, random generator and scheduler are made.
Engine::Engine(std::unique_ptr<Clock> clock, uint64_t seed)
    : previousHandles_(HandleTable::MakeCurrent(&handles_)),
      clock_(std::move(clock)),
      random_(seed),
      scheduler_(*this),
      previous_(currentEngine) {
  currentEngine = this;
  // An empty scene with build index -1 gives CreateObject a place for roots before any scene is
  // loaded.
  scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
  activeScene_ = scenes_.back().get();
}

Engine::~Engine() {
  // Tear down like a quit: services hear the scenes go (prefs are saved, contact notices go
  // quiet), every object gets OnDisable and OnDestroy, then the services go.
  sceneUnloading.Raise();
  ForEachSystem([&](EngineSystem& s) { s.BeforeSceneLoad(*this); });
  UnloadScenes();
  if (persistentScene_) {
    // A copy, because DestroyNow erases each root from the scene's own list.
    auto roots = persistentScene_->roots_;
    for (GameObject* root : roots) DestroyNow(*root);
  }
  // From here GetSystem stores no answers. A service's destructor may look up another service, and
  // a stored pointer would outlive the one it names.
  tearingDown_ = true;
  ForgetSystemLookups();
  systems_.clear();
  // Puts back what the constructor found, so nested engines on one thread must be destroyed in the
  // reverse order of their making.
  currentEngine = previous_;
  HandleTable::MakeCurrent(previousHandles_);
}

Engine& Engine::Current() {
  if (!currentEngine) throw EngineError("no engine is running on this thread");
  return *currentEngine;
}

// ---------------------------------------------------------------- frame loop

void Engine::RunFrame() {
  // A clock that steps backwards counts as a frame of zero length, so time never decreases.
  float delta = std::max(0.0f, clock_->NextFrameDelta());
  time_.frameCount += 1;
  time_.unscaledDeltaTime = delta;
  time_.unscaledTime += delta;
  // The cap comes before the scale. With a delta of 0.5, a maximum of 0.1 and a scale of 2, the
  // scaled time advances by 0.2 while the unscaled time advances by the full 0.5.
  const float frameDelta = std::min(delta, time_.maximumDeltaTime) * time_.timeScale;
  time_.deltaTime = frameDelta;
  time_.time += frameDelta;

  ForEachSystem([&](EngineSystem& s) { s.BeginFrame(*this); });
  RunStarts();

  // Physics steps due: as many whole fixed steps as fit into the scaled time so far.
  const double step = time_.fixedDeltaTime;
  // With a step of 0.02, fixedTime at 0.10 and time at 0.145, two steps run, reaching 0.14, and
  // the remaining 0.005 waits for a later frame. The 1e-9 keeps rounding from putting off a step
  // that is just due. A step of zero or less runs none, where it would otherwise loop for ever.
  while (step > 0 && time_.fixedTime + step <= time_.time + 1e-9) {
    time_.inFixedStep = true;
    // Code that reads deltaTime inside a fixed step gets the step's length; the frame's own value
    // is put back after each step.
    time_.deltaTime = time_.fixedDeltaTime;
    RunLoop(&Component::FixedUpdate, Component::kFixedUpdate, "FixedUpdate");
    ForEachSystem([&](EngineSystem& s) { s.FixedStep(*this, time_.fixedDeltaTime); });
    time_.fixedTime += step;
    time_.fixedStepCount += 1;
    // Runs after fixedTime has advanced but with inFixedStep still set, so resumed routines see
    // the finished step's time and the fixed deltaTime.
    scheduler_.RunPhase(Scheduler::Phase::FixedStep);
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
  }

  RunLoop(&Component::Update, Component::kUpdate, "Update");
  scheduler_.RunPhase(Scheduler::Phase::Frame);
  RunInvokes();
  RunLoop(&Component::LateUpdate, Component::kLateUpdate, "LateUpdate");
  ForEachSystem([&](EngineSystem& s) { s.Draw(*this); });
  if (presentation_) {
    for (guiPass_ = 0; guiPass_ < 2; ++guiPass_)
      RunLoop(&Component::OnGUI, Component::kOnGUI, "OnGUI");
    guiPass_ = 0;
  }
  scheduler_.RunPhase(Scheduler::Phase::EndOfFrame);
  ProcessDestroys(false);
  // Compaction renumbers loop_, and RunLoop walks by those numbers, so it waits until this frame's
  // hook passes are over.
  CompactLoop();
  ProcessSceneLoad();
  ForEachSystem([&](EngineSystem& s) { s.EndFrame(*this); });
}

void Engine::RunStarts() {
  // Start may enable more components; their Start runs in this same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    // The queue holds links rather than pointers, so a component destroyed while waiting comes
    // back as null and is skipped.
    auto* c = static_cast<Component*>(startQueue_[i].GetObject());
    if (!c) continue;
    // Cleared even when Start is skipped below. A component disabled before its Start can then be
    // queued again by its next EnableComponent.
    c->startQueued_ = false;
    if (c->started_ || !c->enableCalled_) continue;
    // Set before the call, so a Start that throws is not tried again and the component still takes
    // part in the loop.
    c->started_ = true;
    Guarded(c, "Start", [c] { c->Start(); });
  }
  startQueue_.clear();
}

// Calls one hook on the started components that may have code for it. The bit's position picks the
// list: a hookBit of 4 has two trailing zeros and so uses hookOrder_[2].
void Engine::RunLoop(void (Component::*hook)(), uint8_t hookBit, const char* where) {
  // Components enabled during the pass join from the next pass (they have not started yet).
  // Walks only the components that may have code for this hook, in loop order; a component
  // switched off meanwhile has its bits cleared.
  const std::vector<uint32_t>& order = hookOrder_[static_cast<size_t>(std::countr_zero(hookBit))];
  const size_t count = order.size();
  // Bounded by the list as it stands too: a scene loaded at once from inside a hook (which the
  // engine asks callers not to do) compacts the lists under the walk.
  for (size_t k = 0; k < count && k < order.size(); ++k) {
    const uint32_t i = order[k];
    // Must come before loop_[i] is used: DisableComponent sets the bits to 0 together with the
    // null pointer.
    if (!(loopHooks_[i] & hookBit)) continue;
    Component* c = loop_[i];
    if (!c->started_) continue;
    if (c->type_->emptyHooks() & hookBit) {  // learnt since it joined
      // Only the bit is cleared. The place stays in hookOrder_ and costs one test per pass until
      // CompactLoop rebuilds the lists.
      loopHooks_[i] &= static_cast<uint8_t>(~hookBit);
      continue;
    }
    Guarded(c, where, [c, hook] { (c->*hook)(); });
  }
}

// Makes the delayed calls whose scaled time has come, at most one per entry in a pass.
void Engine::RunInvokes() {
  for (size_t i = 0; i < invokes_.size();) {
    PendingInvoke& pending = invokes_[i];
    auto* target = static_cast<Component*>(pending.target.GetObject());
    if (!target) {
      invokes_.erase(invokes_.begin() + static_cast<long>(i));
      continue;
    }
    if (pending.due > time_.time) {
      ++i;
      continue;
    }
    // Copied because the entry may be erased below, and the called operation may add delayed calls
    // and so move the whole list.
    std::string operation = pending.operation;
    if (pending.repeat > 0) {
      // Counted from the due time, not from now, so the rhythm does not drift. With due 1.0,
      // repeat 0.5 and time 2.2, one call is made now and due becomes 1.5; the missed ones follow
      // one per frame.
      pending.due += pending.repeat;
      ++i;
    } else {
      // The next entry slides into place i, so i is not advanced.
      invokes_.erase(invokes_.begin() + static_cast<long>(i));
    }
    Guarded(target, "a delayed call", [&] {
      if (!target->CallOperation(operation))
        Log::Error("Delayed call: " + target->TypeName() + " has no operation '" + operation +
                   "'.");
    });
  }
}

// Closes the gaps left by disabled components while keeping enable order: [A, null, B] becomes [A,
// B], and B's loopIndex_ goes from 2 to 1.
void Engine::CompactLoop() {
  if (!loopDirty_) return;
  size_t out = 0;
  for (size_t i = 0; i < loop_.size(); ++i) {
    Component* c = loop_[i];
    if (!c) continue;
    c->loopIndex_ = static_cast<int32_t>(out);
    loopHooks_[out] = loopHooks_[i];
    loop_[out++] = c;
  }
  loop_.resize(out);
  loopHooks_.resize(out);
  // These lists hold places in loop_, which have just changed, so they are rebuilt from the moved
  // bits.
  for (std::vector<uint32_t>& order : hookOrder_) order.clear();
  for (size_t i = 0; i < out; ++i) AddToHookOrder(i);
  loopDirty_ = false;
}

// Adds one place to the list of each hook whose bit is set: bits 0101 put it in lists 0 and 2.
// Callers pass rising places, which keeps each list in loop order.
void Engine::AddToHookOrder(size_t loopIndex) {
  for (size_t slot = 0; slot < hookOrder_.size(); ++slot)
    if (loopHooks_[loopIndex] & (1u << slot))
      hookOrder_[slot].push_back(static_cast<uint32_t>(loopIndex));
}

// Rethrows the stored error to learn its type and message. `component` is null when no component
// is to blame, as when a scene's builder throws.
void Engine::ReportException(const Component* component, const char* where,
                             std::exception_ptr error) {
  std::string text;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = Demangle(typeid(e).name()) + ": " + e.what();
  } catch (...) {
    text = "unknown error";
  }
  if (component) {
    text += "\n  in " + component->TypeName() + " on object '" + component->gameObject().name +
            "' (" + where + ")";
  } else {
    text += std::string("\n  in ") + where;
  }
  Log::Exception(text);
}

// ---------------------------------------------------------------- lifecycle

void Engine::ComponentAttached(Component& c) {
  // A transform gets no callbacks. Clearing inLoop_ makes WakeComponent pass over it and
  // DestroyNow skip its OnDestroy.
  if (dynamic_cast<Transform*>(&c)) {
    c.inLoop_ = false;
    c.awoken_ = true;
    return;
  }
  if (deferDepth_ > 0) {
    c.deferred_ = true;
    deferredWake_.push_back(&c);
    return;
  }
  if (c.owner_->activeInHierarchy_) WakeComponent(c);
}

// Calls Awake once in a component's life, then enables it if it should be running. Deferred
// components and those marked for destruction are left alone.
void Engine::WakeComponent(Component& c) {
  if (!c.inLoop_ || c.deferred_ || c.destroyRequested_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    Guarded(&c, "Awake", [&c] { c.Awake(); });
  }
  // Tested after Awake, which may have switched the component or its object off. If Awake already
  // led to enabling, enableCalled_ stops a second round.
  if (c.enabled_ && c.owner_->activeInHierarchy_) EnableComponent(c);
}

void Engine::EnableComponent(Component& c) {
  if (c.enableCalled_ || c.deferred_) return;
  // WakeComponent sets awoken_ and then comes back here, so the two calls cannot go round twice.
  if (!c.awoken_) {
    WakeComponent(c);
    return;
  }
  c.enableCalled_ = true;
  c.loopIndex_ = static_cast<int32_t>(loop_.size());
  loop_.push_back(&c);
  // Without a type record no hook can be ruled out, so the component gets every bit.
  const uint8_t empty = c.type_ ? c.type_->emptyHooks() : 0;
  loopHooks_.push_back(static_cast<uint8_t>(Component::kAllHooks & ~empty));
  AddToHookOrder(loop_.size() - 1);
  // A component disabled and enabled again before RunStarts is still queued and must not be added
  // twice. One that has started never returns to the queue.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
  }
  // Called last, when the loop entry exists, so an OnEnable that disables its own component finds
  // an entry to clear.
  Guarded(&c, "OnEnable", [&c] { c.OnEnable(); });
}

void Engine::DisableComponent(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  if (c.loopIndex_ >= 0 && static_cast<size_t>(c.loopIndex_) < loop_.size() &&
      loop_[static_cast<size_t>(c.loopIndex_)] == &c) {
    // Nulled rather than erased: this may happen inside RunLoop, and erasing would shift the
    // places it walks and every later loopIndex_.
    loop_[static_cast<size_t>(c.loopIndex_)] = nullptr;
    loopHooks_[static_cast<size_t>(c.loopIndex_)] = 0;
    loopDirty_ = true;
  }
  c.loopIndex_ = -1;
  Guarded(&c, "OnDisable", [&c] { c.OnDisable(); });
  // After OnDisable, so routines started by that callback are stopped as well.
  scheduler_.StopAll(&c);
}

// Works downwards, because a child's state is computed from its parent's fresh flag. Only objects
// whose flag flipped are added to `changed`, parents before children.
void Engine::RefreshActiveInHierarchy(GameObject& object, std::vector<GameObject*>& changed) {
  Transform* parent = object.transform_->parent_;
  bool active = object.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (active != object.activeInHierarchy_) {
    object.activeInHierarchy_ = active;
    changed.push_back(&object);
  }
  for (Transform* child : object.transform_->children_)
    RefreshActiveInHierarchy(child->gameObject(), changed);
}

void Engine::HierarchyActivationChanged(GameObject& object, bool wasActive) {
  (void)wasActive;
  // One scratch list shared by nested calls (a callback showing or hiding more objects): each
  // call works on its own slice [begin, end) and cuts the list back to `begin` when done, so
  // showing and hiding objects in steady play allocates nothing.
  const size_t begin = activationScratch_.size();
  RefreshActiveInHierarchy(object, activationScratch_);
  const size_t end = activationScratch_.size();
  // If this call holds [0, 3) and a callback flips two more objects, the nested call works on [3,
  // 5) and cuts the list back to 3. The pointer is read out by index because that growth may move
  // the list.
  for (size_t k = begin; k < end; ++k) {
    GameObject* o = activationScratch_[k];
    // Index loop: a callback may add components to the object.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (o->activeInHierarchy_)
        WakeComponent(c);
      else
        DisableComponent(c);
    }
  }
  activationScratch_.resize(begin);
}

void Engine::BeginDeferred() {
  ++deferDepth_;
}

// Only the outermost call wakes anything, so an Instantiate inside a scene builder leaves its
// copies asleep until the whole scene is built.
void Engine::EndDeferred() {
  if (--deferDepth_ > 0) return;
  std::vector<Component*> wake;
  wake.swap(deferredWake_);
  // All flags are cleared before the first Awake, so an Awake that enables another component of
  // the batch takes effect at once.
  for (Component* c : wake) c->deferred_ = false;
  for (Component* c : wake)
    if (c->owner_->activeInHierarchy_) WakeComponent(*c);
}

// ---------------------------------------------------------------- objects

Scene& Engine::RootSceneFor(Scene* requested) {
  if (requested) return *requested;
  if (!activeScene_) {
    // Only while scenes are being swapped (an OnDestroy making objects): park them somewhere.
    scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
    activeScene_ = scenes_.back().get();
  }
  return *activeScene_;
}

GameObject& Engine::CreateObject(std::string name, Scene* scene) {
  Scene& target = RootSceneFor(scene);
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, target, std::move(name)));
  GameObject& ref = *object;
  // Tells ReleaseObject where the object sits in objects_ without a search; it must be kept in
  // step whenever the store moves an object.
  ref.storeIndex_ = objects_.size();
  objects_.push_back(std::move(object));
  ref.transform_ = &ref.AddComponent<Transform>();
  target.roots_.push_back(&ref);
  return ref;
}

GameObject& Engine::CreateObject(std::string name, Transform& parent) {
  GameObject& object = CreateObject(std::move(name), &parent.gameObject().scene());
  object.transform().SetParent(&parent, false);
  return object;
}

namespace {

using RemapTable = std::unordered_map<const Object*, Object*>;

// Each copied component's fields from its source's, written out and read back: links to the
// copied tree point into the copy, other links as they were, and assets are shared.
void CopyFields(const std::vector<std::pair<const Component*, Component*>>& pairs,
                const RemapTable& remap) {
  auto writeLink = [](const RefBase& link) -> nlohmann::json {
    Object* target = link.GetObject();
    if (!target) return nullptr;
    return nlohmann::json{target->HandleSlot(), target->HandleGeneration()};
  };
  auto readLink = [&remap](RefBase& link, const nlohmann::json& j) {
    if (!j.is_array() || j.size() != 2) {
      link.Reset();
      return;
    }
    // The link first resolves to the source object, then the table swaps it for its copy. A link
    // to a copied child thus leads to the new child, while one to an object outside the tree finds
    // no entry and stays.
    Object* target = Object::Resolve(j[0].get<uint32_t>(), j[1].get<uint32_t>());
    auto it = remap.find(target);
    link.Reset(it != remap.end() ? it->second : target);
  };
  // Assets are shared, not copied: the writer parks each one in a side table by index.
  std::vector<std::shared_ptr<Asset>> assets;
  auto writeAsset = [&assets](const std::shared_ptr<Asset>& a) -> nlohmann::json {
    if (!a) return nullptr;
    assets.push_back(a);
    return assets.size() - 1;
  };
  auto readAsset = [&assets](const nlohmann::json& j,
                             const std::type_info&) -> std::shared_ptr<Asset> {
    // Anything but a valid index, such as the null written for an empty link, reads back as no
    // asset.
    return j.is_number_unsigned() && j.get<size_t>() < assets.size() ? assets[j.get<size_t>()]
                                                                     : nullptr;
  };
  for (auto& [source, target] : pairs) {
    JsonFieldWriter writer(writeLink, writeAsset);
    const_cast<Component*>(source)->Fields(writer);
    JsonFieldReader reader(writer.result(), readLink, readAsset);
    target->Fields(reader);
  }
}

}  // namespace

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
  BeginDeferred();
  RemapTable remap;
  std::vector<std::pair<const Component*, Component*>> pairs;

  // Copies the tree shape, placements and components; fields come after, once every copy exists
  // for the links to point at.
  struct Cloner {
    Engine& engine;
    RemapTable& remap;
    std::vector<std::pair<const Component*, Component*>>& pairs;
    GameObject& Clone(const GameObject& source, Transform* parentOfCopy, Scene* scene) {
      GameObject& copy = engine.CreateObject(source.name, scene);
      copy.tag = source.tag;
      copy.layer_ = source.layer_;
      // Set directly, without callbacks; the flags for the whole copy are worked out once, after
      // cloning.
      copy.activeSelf_ = source.activeSelf_;
      const Transform& st = *source.transform_;
      if (parentOfCopy) copy.transform_->SetParent(parentOfCopy, false);
      copy.transform_->SetLocalPosition(st.localPosition_);
      copy.transform_->SetLocalRotation(st.localRotation_);
      copy.transform_->SetLocalScale(st.localScale_);
      remap[&source] = &copy;
      remap[source.transform_] = copy.transform_;
      for (const auto& component : source.components_) {
        // CreateObject has already given the copy its transform.
        if (component.get() == source.transform_) continue;
        std::unique_ptr<Component> made(component->type_->create());
        Component* raw = made.get();
        raw->enabled_ = component->enabled_;
        copy.Attach(std::move(made), *component->type_);
        remap[component.get()] = raw;
        pairs.emplace_back(component.get(), raw);
      }
      for (Transform* child : st.children_) Clone(child->gameObject(), copy.transform_, scene);
      return copy;
    }
  } cloner{*this, remap, pairs};

  Scene* scene = parent ? &parent->gameObject().scene() : activeScene_;
  GameObject& copy = cloner.Clone(original, parent, scene);
  // Parenting to an inactive parent or copying an inactive template: refresh the whole tree.
  std::vector<GameObject*> changed;
  // The list of changes goes unused: every copied component is waiting in deferredWake_, and
  // EndDeferred reads the refreshed flags.
  RefreshActiveInHierarchy(copy, changed);

  // Must come before EndDeferred, or Awake and OnEnable would run without the copied values.
  CopyFields(pairs, remap);
  EndDeferred();
  return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                Transform* parent) {
  GameObject& copy = Instantiate(original, parent);
  // Unless a deferral is open, Awake and OnEnable have already run and saw the placement copied
  // from the original.
  copy.transform().SetPosition(position);
  copy.transform().SetRotation(rotation);
  return copy;
}

void Engine::Destroy(GameObject& object, float delaySeconds) {
  if (delaySeconds <= 0) object.destroyRequested_ = true;
  // At time 10 a delay of 2.5 gives 12.5, acted on at the end of the first frame to reach it. An
  // object with a delay is not marked yet, so its components can still wake.
  pendingDestroys_.push_back({RefBase(&object), time_.time + std::max(0.0f, delaySeconds)});
}

void Engine::Destroy(Component& component) {
  if (dynamic_cast<Transform*>(&component)) {
    Log::Error("A transform cannot be removed from '" + component.gameObject().name +
               "'; destroy the object instead.");
    return;
  }
  component.destroyRequested_ = true;
  pendingComponentDestroys_.emplace_back(&component);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  if (object.transform().parent()) {
    Log::Warning("DontDestroyOnLoad works on root objects only; '" + object.name +
                 "' has a parent.");
    return;
  }
  if (!persistentScene_) persistentScene_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  if (object.scene_ == persistentScene_.get()) return;
  // UnloadScenes walks the root lists in scenes_, so leaving that list is what lets the object
  // outlive a load.
  std::erase(object.scene_->roots_, &object);
  persistentScene_->roots_.push_back(&object);
  Transform::SetSceneRecursive(object.transform(), persistentScene_.get());
}

// Components go first, then objects. With `all` set, due times are ignored and delayed requests
// are carried out too.
void Engine::ProcessDestroys(bool all) {
  for (size_t i = 0; i < pendingComponentDestroys_.size(); ++i) {
    if (auto* c = static_cast<Component*>(pendingComponentDestroys_[i].GetObject()))
      DestroyComponentNow(*c);
  }
  pendingComponentDestroys_.clear();
  // Index loop: OnDestroy may ask for more destructions; they are handled in this pass.
  for (size_t i = 0; i < pendingDestroys_.size();) {
    if (!all && pendingDestroys_[i].due > time_.time) {
      ++i;
      continue;
    }
    // Copied out and erased before the object is destroyed, since OnDestroy may add requests and
    // move the list.
    RefBase target = pendingDestroys_[i].target;
    pendingDestroys_.erase(pendingDestroys_.begin() + static_cast<long>(i));
    if (auto* object = static_cast<GameObject*>(target.GetObject())) DestroyNow(*object);
  }
}

void Engine::DestroyComponentNow(Component& c) {
  if (c.owner_->activeInHierarchy_) DisableComponent(c);
  // DisableComponent returns early for a component that was not enabled, so its routines are
  // stopped here.
  scheduler_.StopAll(&c);
  if (c.awoken_) Guarded(&c, "OnDestroy", [&c] { c.OnDestroy(); });
  GameObject& owner = *c.owner_;
  // Looked up only after the callbacks, which may have changed the list. Erasing the entry frees
  // `c`, so nothing may use it afterwards.
  auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                         [&c](const auto& p) { return p.get() == &c; });
  if (it != owner.components_.end()) owner.components_.erase(it);
}

void Engine::DestroyNow(GameObject& object) {
  if (!object.IsAlive()) return;
  object.destroyRequested_ = true;
  std::vector<GameObject*> tree;
  // Children are pushed in reverse so that they pop in order: a root R with children A and B,
  // where A has child C, gives R, A, C, B.
  std::vector<Transform*> walk{object.transform_};
  while (!walk.empty()) {
    Transform* t = walk.back();
    walk.pop_back();
    tree.push_back(&t->gameObject());
    for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) walk.push_back(*it);
  }
  // The whole tree is disabled before the first OnDestroy, and no object is freed until all of
  // them have run, so callbacks can still reach the rest of the tree.
  for (GameObject* o : tree) {
    o->destroyRequested_ = true;
    for (size_t i = 0; i < o->components_.size(); ++i) DisableComponent(*o->components_[i]);
  }
  for (GameObject* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      scheduler_.StopAll(&c);
      c.destroyRequested_ = true;
      if (c.awoken_ && c.inLoop_) Guarded(&c, "OnDestroy", [&c] { c.OnDestroy(); });
    }
  }
  Transform& t = *object.transform_;
  if (t.parent_)
    std::erase(t.parent_->children_, &t);
  else
    std::erase(object.scene_->roots_, &object);
  t.parent_ = nullptr;
  t.MarkWorldStale();
  ReleaseObject(object);
}

void Engine::ReleaseObject(GameObject& object) {
  // Children first, then this object; the store swaps the last object into the freed place.
  auto children = object.transform_->children_;
  for (Transform* child : children) ReleaseObject(child->gameObject());
  // Read after the children are released, as their removal may have moved this object within the
  // store.
  size_t index = object.storeIndex_;
  std::unique_ptr<GameObject> owned = std::move(objects_[index]);
  if (index + 1 != objects_.size()) {
    // With five objects and index 1 freed, the object from place 4 moves to place 1 and its
    // storeIndex_ becomes 1. Removal costs the same at any size, but the store keeps no order.
    objects_[index] = std::move(objects_.back());
    objects_[index]->storeIndex_ = index;
  }
  objects_.pop_back();
  owned.reset();
}

// ---------------------------------------------------------------- scenes

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& scene : scenes_) out.push_back(scene.get());
  if (persistentScene_) out.push_back(persistentScene_.get());
  return out;
}

void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= buildList_.Count()) {
    Log::Error("Scene " + std::to_string(buildIndex) + " is not in the build list.");
    return;
  }
  // Only one request is held, so a later valid one in the same frame replaces it.
  pendingScene_ = buildIndex;
}

void Engine::LoadScene(std::string_view name) {
  int index = buildList_.IndexOf(name);
  if (index < 0) {
    Log::Error("Scene '" + std::string(name) + "' is not in the build list.");
    return;
  }
  pendingScene_ = index;
}

void Engine::ProcessSceneLoad() {
  if (pendingScene_ < 0) return;
  int index = pendingScene_;
  // Cleared before loading, so a LoadScene call made while the new scene is built or woken is kept
  // for the next frame's end.
  pendingScene_ = -1;
  LoadSceneNow(index);
}

void Engine::UnloadScenes() {
  for (auto& scene : scenes_) {
    auto roots = scene->roots_;
    for (GameObject* root : roots)
      if (root->IsAlive()) DestroyNow(*root);
  }
  scenes_.clear();
  activeScene_ = nullptr;
}

// Replaces the loaded scenes. Listeners and services are told while the old objects still exist,
// and the old tree is gone before the new one is built.
Scene& Engine::MakeScene(std::string name, int buildIndex, const SceneList::Builder& builder) {
  sceneUnloading.Raise();
  ForEachSystem([&](EngineSystem& s) { s.BeforeSceneLoad(*this); });
  UnloadScenes();
  // Carries out requests on persistent objects and those made during the unload, and drops links
  // to objects already gone.
  ProcessDestroys(true);
  CompactLoop();
  scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
  Scene& scene = *scenes_.back();
  activeScene_ = &scene;
  BeginDeferred();
  try {
    if (builder) builder(*this, scene);
  } catch (...) {
    // A failed build is logged, and what was made so far stays: it is still woken and announced as
    // loaded.
    ReportException(nullptr, ("building scene '" + scene.name() + "'").c_str(),
                    std::current_exception());
  }
  EndDeferred();
  // Raised after EndDeferred, so listeners find the active components awake. A scene from outside
  // the build list reports -1.
  sceneLoaded.Raise(buildIndex);
  return scene;
}

void Engine::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= buildList_.Count()) {
    Log::Error("Scene " + std::to_string(buildIndex) + " is not in the build list.");
    return;
  }
  MakeScene(buildList_.NameOf(buildIndex), buildIndex, buildList_.BuilderOf(buildIndex));
}

Scene& Engine::LoadSceneNow(std::string name, const SceneList::Builder& builder) {
  return MakeScene(std::move(name), -1, builder);
}

// ---------------------------------------------------------------- searches

GameObject* Engine::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  // Returning true ends the walk at the first match. Inactive objects are passed over together
  // with everything below them.
  ForEachActiveObject([&](GameObject& o) {
    if (o.tag == tag) found = &o;
    return found != nullptr;
  });
  return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachActiveObject([&](GameObject& o) {
    if (o.tag == tag) out.push_back(&o);
    // Returning false keeps the walk going, so each active match is collected in scene order.
    return false;
  });
  return out;
}

GameObject* Engine::Find(std::string_view name) const {
  GameObject* found = nullptr;
  ForEachActiveObject([&](GameObject& o) {
    if (o.name == name) found = &o;
    return found != nullptr;
  });
  return found;
}

}  // namespace engine
