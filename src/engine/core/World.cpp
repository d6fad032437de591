/*
 * Owns the scenes, objects, components, routines and timed calls of a world and drives them one
 * frame at a time through Step. Components enter through OnComponentAdded, wake in Activate, wait
 * in starting_ for Start, and from then on get their per-frame hooks through ForEachLive.
 * Destruction has two halves: DestroyNow runs the callbacks and marks things dead, and Collect
 * frees them as the frame closes, so pointers held further up the stack still point at memory.
 * Callbacks can re-enter these methods, which is why lists are often copied, moved out or walked
 * by index.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Overlay.h"
#include "engine/core/SceneLoader.h"

namespace sky {
namespace {
// The newest world to be constructed. Each world remembers the one before it in previous_, so
// worlds nest if they are destroyed in reverse order.
World* g_current = nullptr;
}

World::World() {
    previous_ = g_current;
    g_current = this;
    // The persistent scene goes in first and SwitchTo only removes the active one, so it stays at
    // the front of scenes_ and lookups search it before the active scene.
    auto persistent = std::make_unique<Scene>();
    persistent->id = -1;
    persistent->name = "DontDestroyOnLoad";
    persistent->isLoaded = true;
    persistent_ = persistent.get();
    scenes_.push_back(std::move(persistent));
    auto first = std::make_unique<Scene>();
    first->id = nextSceneId_++;
    first->name = "Untitled";
    first->isLoaded = true;
    active_ = first.get();
    scenes_.push_back(std::move(first));
}

World::~World() {
    // Tear down objects while systems still exist, so components can let go of them; systems hear
    // of it as an unload, so nothing reacts to the shutdown as if it were play.
    for (auto& s : scenes_) {
        EachSystem([&](WorldSystem& system) { system.OnSceneUnloading(*s); });
        DestroyRoots(*s);
    }
    routines_.clear();
    graveyard_.clear();
    objectGraveyard_.clear();
    objects_.clear();
    systems_.clear();
    // Restored only if this world is still the current one; otherwise a newer world would lose its
    // place.
    if (g_current == this) g_current = previous_;
}

World* World::Current() { return g_current; }

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->isLoaded) out.push_back(s.get());
    return out;
}

// ---- objects ----------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    // Registered as a root before any parenting, so the object belongs to a scene from the start
    // and an unparented one needs no further step.
    AddRoot(raw, active_);
    if (parent) raw->SetParent(parent, false);
    return raw;
}

void World::AddRoot(GameObject* object, Scene* scene) {
    // A null scene means the active one.
    if (!scene) scene = active_;
    object->scene_ = scene;
    scene->roots.push_back(object);
}

void World::RemoveRoot(GameObject* object) {
    if (object->scene_) std::erase(object->scene_->roots, object);
    object->scene_ = nullptr;
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Works on the whole hierarchy: passing a child moves its root and everything below it.
    // SwitchTo tears down only the active scene's roots, which is what keeps the moved tree alive.
    GameObject* root = object->root();
    if (root->scene_ == persistent_) return;
    RemoveRoot(root);
    AddRoot(root, persistent_);
}

void World::Destroy(GameObject* object, float delay) {
    // Only queues the object; ProcessDestroys tears it down as a frame closes. With time at 10 and
    // a delay of 2.5 it goes at the end of the first frame whose time reaches 12.5. A negative
    // delay counts as zero, and paused frames process no destroys at all.
    if (!object || object->destroyed_) return;
    pendingDestroys_.push_back({Ref<GameObject>(object), {}, time_.time + std::max(0.0f, delay)});
}

void World::Destroy(Component* component, float delay) {
    if (!component || component->destroyed_) return;
    pendingDestroys_.push_back({{}, Ref<Component>(component), time_.time + std::max(0.0f, delay)});
}

// The callbacks run inside this call, but the memory stays until Collect.
void World::DestroyImmediate(GameObject* object) { DestroyNow(object); }
void World::DestroyImmediate(Component* component) { DestroyNow(component); }

void World::DestroyNow(Component* c) {
    if (!c || c->destroyed_) return;
    // OnDisable comes before OnDestroy, and routines and named calls are dropped in between so
    // none of them fires on a dead component.
    Deactivate(*c);
    StopRoutines(*c);
    CancelInvokes(*c, {});
    // Marked before OnDestroy, so a callback that destroys the same component again returns at the
    // top.
    c->destroyed_ = true;
    collectDue_ = true;
    // A component that never woke gets no OnDestroy.
    if (c->awoken_) c->OnDestroy();
    EachSystem([&](WorldSystem& s) { s.OnDestroying(*c); });
    c->EndLife();
    // The slot is emptied, not erased, because ForEachLive may be walking live_ by index right
    // now. Collect closes the gaps later.
    if (c->liveSlot_ < live_.size() && live_[c->liveSlot_] == c) live_[c->liveSlot_] = nullptr;
}

void World::DestroyNow(GameObject* object) {
    // Dying already: the teardown that marked it is under way further up the stack.
    if (!object || object->dying_) return;
    // Whole subtree, parents before children: OnDisable everywhere first, then OnDestroy. The
    // callbacks may add or destroy components and children anywhere in the subtree, so every
    // list is walked by index and read again at each step (nothing is erased from them before
    // the end-of-frame sweep), and nothing in the subtree can wake, move out or die early.
    std::vector<GameObject*> subtree{object};
    object->dying_ = true;
    // The list grows while it is walked: each object appends its children, which gives parents
    // before children without recursion.
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (GameObject* child : subtree[i]->children_) {
            child->dying_ = true;
            subtree.push_back(child);
        }
    for (std::size_t i = 0; i < subtree.size(); ++i)
        for (std::size_t k = 0; k < subtree[i]->components_.size(); ++k) {
            Component* c = subtree[i]->components_[k].get();
            Deactivate(*c);
            StopRoutines(*c);
        }
    // Set only after every OnDisable has run, so those callbacks still see the whole subtree as
    // not yet destroyed.
    for (GameObject* o : subtree) o->destroyed_ = true;
    collectDue_ = true;
    for (GameObject* o : subtree) {
        for (std::size_t k = 0; k < o->components_.size(); ++k) DestroyNow(o->components_[k].get());
        EachSystem([&](WorldSystem& s) { s.OnDestroying(*o); });
    }
    // What a later OnDestroy added to an object already passed: components still asleep, and
    // children, which go through a teardown of their own.
    for (bool more = true; more;) {
        more = false;
        for (GameObject* o : subtree) {
            for (std::size_t k = 0; k < o->components_.size(); ++k)
                if (Component* c = o->components_[k].get(); !c->destroyed_) {
                    DestroyNow(c);
                    more = true;
                }
            for (std::size_t k = 0; k < o->children_.size(); ++k)
                if (GameObject* child = o->children_[k]; !child->dying_) {
                    DestroyNow(child);  // takes it out of children_
                    more = true;
                    // At k = 0 this wraps to the largest value and the loop's ++k brings it back
                    // to 0, so the child that slid into the freed place is not skipped.
                    --k;
                }
        }
    }
    // Only the top object is unlinked from outside. The others hang below it and go with it.
    if (object->parent_)
        std::erase(object->parent_->children_, object);
    else
        RemoveRoot(object);
    object->parent_ = nullptr;
    object->ForgetWorldPlacement();
    object->ForgetActivation();
    for (GameObject* o : subtree) o->EndLife();
}

// Every root of a scene, those made while it was torn down included.
void World::DestroyRoots(Scene& scene) {
    while (!scene.roots.empty()) {
        // A copy, because DestroyNow removes each root from scene.roots. A root already destroyed
        // by an earlier teardown in this pass is still allocated and returns early through dying_.
        auto roots = scene.roots;
        for (GameObject* root : roots) DestroyNow(root);
    }
}

void World::ProcessDestroys(bool endOfFrame) {
    if (pendingDestroys_.empty()) return;
    // Entries that must wait keep their order at the front, and due points at the first one to
    // run. With endOfFrame false nothing counts as due.
    auto due = std::stable_partition(pendingDestroys_.begin(), pendingDestroys_.end(),
                                     [&](const PendingDestroy& d) { return !(d.due <= time_.time && endOfFrame); });
    // Taken out of the queue before any callback runs, so a Destroy issued from OnDestroy lands in
    // pendingDestroys_ without disturbing this loop and waits for a later call.
    std::vector<PendingDestroy> now(std::make_move_iterator(due), std::make_move_iterator(pendingDestroys_.end()));
    pendingDestroys_.erase(due, pendingDestroys_.end());
    for (auto& d : now) {
        if (GameObject* o = d.object.Get()) DestroyNow(o);
        if (Component* c = d.component.Get()) DestroyNow(c);
    }
    // Drops waiting entries whose target has gone in the meantime by another route.
    std::erase_if(pendingDestroys_, [](const PendingDestroy& d) { return !d.object && !d.component; });
}

// The sweep over every object runs only after something was destroyed, so a frame in which
// nothing goes costs nothing here whatever the scene holds.
void World::Collect() {
    const bool due = std::exchange(collectDue_, false);
    if (due) {
        std::erase(live_, nullptr);
        // Compacting shifted the entries, and DestroyNow relies on liveSlot_ to find its own, so
        // the slots are renumbered.
        for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->liveSlot_ = i;
        // starting_ holds raw pointers, so dead components must leave it before they are freed
        // below.
        std::erase_if(starting_, [](Component* c) { return c == nullptr || c->destroyed_; });
        for (auto& o : objects_) {
            auto& comps = o->components_;
            // Dead components and objects move to the graveyards first, so their destructors run
            // only after the walks over comps and objects_ have ended.
            for (auto& c : comps)
                if (c->destroyed_) graveyard_.push_back(std::move(c));
            std::erase(comps, nullptr);
            if (o->destroyed_) objectGraveyard_.push_back(std::move(o));
        }
        std::erase(objects_, nullptr);
    }
    // Routines finish without anything being destroyed, so this runs on every call, not just after
    // a teardown.
    std::erase_if(routines_, [](const RoutineHandle& r) { return r->finished; });
    graveyard_.clear();
    objectGraveyard_.clear();
}

// ---- lifecycle --------------------------------------------------------------------------------

void World::OnComponentAdded(Component& c) {
    // The slot is the index the component is about to take in live_.
    c.liveSlot_ = live_.size();
    live_.push_back(&c);
    if (batchDepth_ > 0) {
        // Consecutive components of one object share an entry; the order in which they were added
        // is kept, and EndBatch wakes them in that order.
        if (batch_.empty() || batch_.back().first != c.object_) batch_.push_back({c.object_, {}});
        batch_.back().second.push_back(&c);
        return;
    }
    if (c.object_->activeInHierarchy()) Activate(c);
}

void World::EndBatch() {
    // Batches nest, and only closing the outermost one wakes anything.
    if (--batchDepth_ > 0) return;
    // Moved out first: the depth is now zero, so components added from an Awake below activate
    // directly, and a batch opened there starts empty.
    auto batch = std::move(batch_);
    batch_.clear();
    // An Awake may destroy components further down the list, so each is held by Ref and looked up
    // again just before its turn.
    std::vector<Ref<Component>> refs;
    for (auto& [object, comps] : batch)
        for (Component* c : comps) refs.emplace_back(c);
    for (auto& r : refs)
        if (Component* c = r.Get())
            if (c->object_->activeInHierarchy()) Activate(*c);
}

void World::Activate(Component& c) {
    // Keeps anything from waking inside a subtree that DestroyNow is tearing down.
    if (c.destroyed_ || c.object_->IsDying()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        // Awake may have destroyed the component or switched its object off, in which case
        // OnEnable must not follow.
        if (c.destroyed_ || !c.object_->activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.enabledCalled_) {
        // Set before the callback, so a nested Activate cannot call OnEnable twice. Deactivate
        // clears it before OnDisable for the same reason.
        c.enabledCalled_ = true;
        c.OnEnable();
        // Switching off and on again before Start queues the component twice; RunStarts checks
        // started_ and calls Start once.
        if (!c.started_) starting_.push_back(&c);
    }
}

void World::Deactivate(Component& c) {
    // OnDisable is paired with OnEnable: a component that never received the one does not get the
    // other.
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.OnDisable();
}

void World::OnActivationChanged(GameObject& object, bool nowActive) {
    // Children that are themselves inactive do not change.
    std::vector<Ref<GameObject>> subtree{Ref<GameObject>(&object)};
    // The affected objects are gathered before any callback runs, since callbacks may reparent or
    // destroy them.
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        GameObject* o = subtree[i].Get();
        if (!o) continue;
        for (GameObject* child : o->children_)
            if (child->activeSelf_) subtree.emplace_back(child);
    }
    for (auto& ref : subtree) {
        GameObject* o = ref.Get();
        if (!o) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : o->components_) comps.emplace_back(c.get());
        for (auto& cref : comps) {
            Component* c = cref.Get();
            if (!c) continue;
            if (batchDepth_ > 0 && !c->awoken_) continue;  // the batch will wake it
            // Asked again for each component, because an earlier callback may have switched the
            // object back off.
            if (nowActive && o->activeInHierarchy()) {
                Activate(*c);
            } else if (!nowActive) {
                Deactivate(*c);
                // Switching an object off ends its components' routines. Disabling a single
                // component through OnEnabledChanged leaves them running.
                StopRoutines(*c);
            }
        }
    }
}

void World::OnEnabledChanged(Component& c) {
    // A component that has not woken needs nothing here: Activate reads enabled_ when its time
    // comes.
    if (!c.object_->activeInHierarchy() || !c.awoken_) return;
    if (c.enabled_)
        Activate(c);
    else
        Deactivate(c);
}

void World::RunStarts() {
    // Repeats until the queue stays empty, so components created inside a Start get their own
    // Start in the same call.
    while (!starting_.empty()) {
        auto list = std::move(starting_);
        starting_.clear();
        std::vector<Ref<Component>> refs(list.begin(), list.end());
        for (auto& r : refs) {
            Component* c = r.Get();
            // A component that is disabled at this point leaves the queue without starting;
            // Activate queues it again when it is next enabled.
            if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

template <class F>
void World::ForEachLive(std::uint8_t hook, F&& f) {
    // The count is fixed up front, so components added during the pass wait for the next one.
    // Those destroyed meanwhile show up as null.
    const std::size_t n = live_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c && (c->hooks_ & hook) && c->started_ && c->enabledCalled_) f(*c);
    }
}

// ---- the frame --------------------------------------------------------------------------------

void World::Step(float frameTime) {
    inFrame_ = true;
    ++time_.frameCount;
    // Caps a long hitch: with maximumDeltaTime at 0.25, a frame of 2 seconds counts as 0.25, which
    // also bounds the fixed steps that follow.
    float unscaled = std::clamp(frameTime, 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = unscaled;
    time_.unscaledTime += unscaled;
    // A paused frame still draws and advances unscaledTime, but runs no component hooks, routines,
    // destroys or scene changes.
    if (paused_) {
        time_.deltaTime = 0;
        EachSystem([&](WorldSystem& s) { s.BeginFrame(); });
        EachSystem([&](WorldSystem& s) { s.Render(); });
        EachSystem([&](WorldSystem& s) { s.Present(); });
        Overlay::Commands().clear();
        EachSystem([&](WorldSystem& s) { s.EndFrame(); });
        inFrame_ = false;
        return;
    }
    time_.deltaTime = unscaled * std::max(0.0f, time_.timeScale);
    time_.time += time_.deltaTime;

    EachSystem([&](WorldSystem& s) { s.BeginFrame(); });
    AdvanceAsyncLoads();
    RunStarts();
    RunFixedSteps();
    RunStarts();

    ForEachLive(Component::kUpdateHook, [](Component& c) { c.Update(); });
    ResumeRoutines(WaitKind::NextFrame);
    RunInvokes();
    EachSystem([&](WorldSystem& s) { s.AfterUpdate(); });
    ForEachLive(Component::kLateUpdateHook, [](Component& c) { c.LateUpdate(); });

    EachSystem([&](WorldSystem& s) { s.Render(); });
    ForEachLive(Component::kOverlayHook, [](Component& c) { c.OnOverlay(); });
    EachSystem([&](WorldSystem& s) { s.Present(); });
    Overlay::Commands().clear();
    ResumeRoutines(WaitKind::EndOfFrame);
    EachSystem([&](WorldSystem& s) { s.EndFrame(); });

    ProcessDestroys(true);
    if (pendingSceneLoad_) {
        // Taken and cleared before the switch, so a LoadScene called while the new scene is being
        // built stays pending for the next frame.
        std::string name = std::move(*pendingSceneLoad_);
        pendingSceneLoad_.reset();
        if (auto doc = sceneSource_ ? sceneSource_(name) : nullptr) SwitchTo(name, doc);
    }
    for (auto& op : asyncLoads_)
        if (!op->done_ && !op->failed_ && op->progress_ >= 0.9f && op->allowSceneActivation) {
            SwitchTo(op->name_, op->document_);
            op->progress_ = 1;
            op->done_ = true;
        }
    std::erase_if(asyncLoads_, [](auto& op) { return op->done_ || op->failed_; });
    Collect();
    inFrame_ = false;
}

void World::RunFixedSteps() {
    fixedAccumulator_ += time_.deltaTime;
    const float frameDelta = time_.deltaTime;
    // Guard against float drift leaving a step just short.
    while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.inFixedStep = true;
        // Code running inside the step reads the fixed step as deltaTime; the frame's own value is
        // put back afterwards.
        time_.deltaTime = time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        ForEachLive(Component::kFixedUpdateHook, [](Component& c) { c.FixedUpdate(); });
        EachSystem([&](WorldSystem& s) { s.AfterFixedUpdate(); });
        ResumeRoutines(WaitKind::FixedStep);
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
        RunStarts();
    }
}

// ---- routines ---------------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return nullptr;
    return StartChild(owner, routine.Release());
}

RoutineHandle World::StartChild(Component& owner, Routine::Handle handle) {
    auto state = std::make_shared<RoutineState>();
    state->handle = handle;
    state->owner = &owner;
    state->self = state;
    handle.promise().state = state.get();
    // Listed before the first Resume, so StopRoutines can find the routine while its body is
    // already running.
    routines_.push_back(state);
    Resume(state);
    return state;
}

void World::Resume(const RoutineHandle& r) {
    if (r->finished) return;
    // While this is set, a stop request is only noted, since a coroutine must not be destroyed
    // from inside its own body. The check after resume() carries it out.
    r->running = true;
    r->wait = WaitCondition{};
    r->handle.resume();
    r->running = false;
    r->suspendFrame = time_.frameCount;
    if (r->handle.done() || r->stopRequested) FinishRoutine(r);
}

void World::FinishRoutine(const RoutineHandle& r) {
    if (r->finished) return;
    r->finished = true;
    if (r->handle) r->handle.destroy();
    r->handle = {};
    r->wait = WaitCondition{};
    // A parent waiting on this routine carries on in the same frame.
    if (auto parent = r->waiter.lock())
        if (!parent->finished && !parent->running && parent->wait.kind == WaitKind::Routine &&
            parent->wait.child == r)
            Resume(parent);
}

void World::StopRoutine(const RoutineHandle& r) {
    if (!r || r->finished) return;
    if (r->running) {
        r->stopRequested = true;
        return;
    }
    r->waiter.reset();  // a stopped child does not wake its parent
    FinishRoutine(r);
}

void World::StopRoutines(Component& owner) {
    // Walked by index with a copied handle, because finishing a routine can run code that adds to
    // routines_.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        auto r = routines_[i];
        if (r->owner == &owner && !r->finished) {
            if (r->running) {
                r->stopRequested = true;
            } else {
                r->waiter.reset();
                FinishRoutine(r);
            }
        }
    }
}

void World::ResumeRoutines(WaitKind phase) {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineHandle r = routines_[i];
        if (r->finished || r->running) continue;
        const WaitCondition& w = r->wait;
        bool ready = false;
        if (phase == WaitKind::EndOfFrame) {
            ready = w.kind == WaitKind::EndOfFrame;
        } else if (phase == WaitKind::FixedStep) {
            ready = w.kind == WaitKind::FixedStep;
        } else if (r->suspendFrame < time_.frameCount) {
            // Only routines suspended in an earlier frame get here: one started in frame 7 resumes
            // in frame 8 at the soonest, even with a wait of zero seconds.
            switch (w.kind) {
                case WaitKind::NextFrame: ready = true; break;
                case WaitKind::Seconds: ready = time_.time >= w.until - 1e-9; break;
                case WaitKind::RealSeconds: ready = time_.unscaledTime >= w.until - 1e-9; break;
                case WaitKind::Until: ready = !w.predicate || w.predicate(); break;
                // Also picks up a parent whose child ended without resuming it directly.
                case WaitKind::Routine: ready = !w.child || w.child->finished; break;
                case WaitKind::Async: ready = !w.op || w.op->IsDone(); break;
                default: break;
            }
        }
        if (ready && !r->finished) Resume(r);
    }
}

// ---- named calls ------------------------------------------------------------------------------

void World::AddInvoke(Component& owner, std::string method, float delay, float period) {
    // A period of zero or less is stored as -1 and marks a one-time call. The raw pointer serves
    // only to compare owners; the Ref tells whether the owner is alive.
    invokes_.push_back({Ref<Component>(&owner), &owner, std::move(method), time_.time + std::max(0.0f, delay),
                        period > 0 ? period : -1});
}

void World::CancelInvokes(Component& owner, std::string_view method) {
    // An empty method name matches all of the owner's calls, which DestroyNow relies on.
    std::erase_if(invokes_, [&](const InvokeEntry& e) {
        return e.ownerKey == &owner && (method.empty() || e.method == method);
    });
}

bool World::IsInvoking(const Component& owner, std::string_view method) const {
    for (auto& e : invokes_)
        if (e.ownerKey == &owner && e.owner && (method.empty() || e.method == method)) return true;
    return false;
}

void World::RunInvokes() {
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.owner; });
    // Fire in due order; calls added while firing wait for the next frame.
    std::vector<InvokeEntry> due;
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (it->due <= time_.time + 1e-9) {
            due.push_back(*it);
            if (it->period > 0) {
                // A repeating call fires at most once per frame and catches up over later ones:
                // due at 1.0 with a period of 0.1 and time at 1.35, it fires now and is next due
                // at 1.1.
                it->due += it->period;
                ++it;
            } else {
                it = invokes_.erase(it);
            }
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due < b.due; });
    for (auto& e : due) {
        Component* c = e.owner.Get();
        if (!c) continue;
        if (!c->CallMethod(e.method))
            Log::Warning(std::string("Trying to invoke method ") + c->TypeName() + "." + e.method +
                         " that does not exist");
    }
}

// ---- scenes -----------------------------------------------------------------------------------

bool World::HasScene(std::string_view name) const { return sceneSource_ && sceneSource_(name) != nullptr; }

bool World::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: it is not in the build");
        return false;
    }
    // A second request in the same frame replaces the first; the switch happens as Step closes.
    pendingSceneLoad_ = std::string(name);
    return true;
}

bool World::LoadSceneNow(std::string_view name) {
    auto doc = sceneSource_ ? sceneSource_(name) : nullptr;
    if (!doc) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: it is not in the build");
        return false;
    }
    // The active scene is torn down before this returns, the caller's own objects included if they
    // live there.
    SwitchTo(std::string(name), doc);
    return true;
}

std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name_ = std::string(name);
    if (!HasScene(name)) {
        Log::Error("Scene '" + op->name_ + "' couldn't be loaded: it is not in the build");
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

void World::AdvanceAsyncLoads() {
    for (auto& op : asyncLoads_) {
        if (op->done_ || op->failed_ || op->progress_ >= 0.9f) continue;
        // With framesLeft_ at 3, two passes report 0.45 and the third fetches the document and
        // reports 0.9. Progress then holds until Step finds allowSceneActivation set.
        if (--op->framesLeft_ > 0) {
            op->progress_ = 0.45f;
            continue;
        }
        op->document_ = sceneSource_ ? sceneSource_(op->name_) : nullptr;
        if (!op->document_) {
            op->failed_ = op->done_ = true;
            continue;
        }
        op->progress_ = 0.9f;
    }
}

void World::SwitchTo(std::string name, std::shared_ptr<nlohmann::json> document) {
    Scene* old = active_;
    EachSystem([&](WorldSystem& s) { s.OnSceneUnloading(*old); });
    // active_ still names the old scene here, so objects created by an OnDestroy become its roots
    // and are destroyed in the same loop.
    DestroyRoots(*old);
    // Delayed destroys of the old scene's objects are moot now.
    std::erase_if(pendingDestroys_, [](const PendingDestroy& d) { return !d.object && !d.component; });
    old->isLoaded = false;
    sceneUnloaded.Invoke(*old);

    auto scene = std::make_unique<Scene>();
    scene->id = nextSceneId_++;
    scene->name = std::move(name);
    Scene* fresh = scene.get();
    scenes_.push_back(std::move(scene));
    // Must precede BuildScene, because CreateObject puts new roots into active_.
    active_ = fresh;
    std::erase_if(scenes_, [old](auto& s) { return s.get() == old; });

    SceneLoader::BuildScene(*this, *document, *fresh);
    // Until this is set LoadedScenes skips the new scene, so Find does not see its objects while
    // they are being built.
    fresh->isLoaded = true;
    sceneLoaded.Invoke(*fresh);
}

}  // namespace sky

namespace sky {
namespace {
GameObject* FindIn(GameObject* o, const std::function<bool(GameObject*)>& match) {
    // An inactive object hides its whole subtree from the search.
    if (!o->activeInHierarchy()) return nullptr;
    if (match(o)) return o;
    for (GameObject* child : o->children())
        if (GameObject* hit = FindIn(child, match)) return hit;
    return nullptr;
}
}  // namespace

GameObject* World::Find(std::string_view name) const {
    // Depth first, parents before children; with duplicate names the first hit wins.
    for (Scene* s : LoadedScenes())
        for (GameObject* root : s->roots)
            if (GameObject* hit = FindIn(root, [&](GameObject* o) { return o->name() == name; })) return hit;
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (Scene* s : LoadedScenes())
        for (GameObject* root : s->roots)
            if (GameObject* hit = FindIn(root, [&](GameObject* o) { return o->CompareTag(tag); })) return hit;
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    std::function<void(GameObject*)> walk = [&](GameObject* o) {
        if (!o->activeInHierarchy()) return;
        if (o->CompareTag(tag)) out.push_back(o);
        for (GameObject* child : o->children()) walk(child);
    };
    for (Scene* s : LoadedScenes())
        for (GameObject* root : s->roots) walk(root);
    return out;
}

}  // namespace sky
