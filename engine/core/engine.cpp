/*
 * Drives objects and components through their lives, frame by frame. advance() moves the clocks,
 * then runs starts, physics steps, frame callbacks, routines with delayed calls, tweens and
 * destruction, in that order. Callbacks may create, disable or destroy things at any point, so
 * most changes are queued and taken up at a fixed place: wakes at the end of a batch, new list
 * entries at the next phase, destruction and scene loads at the end of the frame. The frame and
 * physics lists hold raw pointers sorted by runsBefore(), which is why ended components leave them
 * before their memory goes.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <utility>

#include "engine/audio/audio.h"
#include "engine/core/detail/prefetch.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/services/data_folder.h"
#include "engine/services/log.h"
#include "engine/services/preferences.h"
#include "engine/services/random.h"
#include "engine/tween/tweens.h"

namespace engine {

// One routine and the component it runs for. The state is shared with the Routine handle, so
// stopping only clears its `scheduled` flag, and the entry is swept out on the next pass.
struct Engine::Scheduled {
  Ref<Component> owner;
  std::shared_ptr<detail::RoutineState> state;
};

// `due` is an absolute time on the clock that `realTime` selects: unscaled time when true, scaled
// time otherwise.
struct Engine::Delayed {
  Ref<Component> owner;
  std::string message;  // empty for calls that are not by name
  std::function<void()> action;
  double due;
  bool realTime;
};

// One of the two references is set and the other is null. An entry whose target has already ended
// tests false on both and is dropped.
struct Engine::PendingDestroy {
  Ref<GameObject> object;
  Ref<Component> component;
  double due;
};

struct Engine::SceneEntry {
  std::string name;
  std::function<void(Engine&)> build;
};

Engine::Engine(std::uint64_t seed)
    : input_(std::make_unique<Input>()),
      physics_(std::make_unique<Physics>(*this)),
      tweens_(std::make_unique<Tweens>(*this)),
      random_(std::make_unique<Random>(seed)),
      log_(std::make_unique<Log>()),
      audio_(std::make_unique<Audio>()),
      dataFolder_(std::make_unique<DataFolder>(DataFolder::inMemory())),
      preferences_(std::make_unique<Preferences>(dataFolder_.get())) {}

void Engine::useDataFolder(const std::filesystem::path& root) {
  dataFolder_ = std::make_unique<DataFolder>(root);
  // The old preferences were built on the folder just replaced, so they are made anew on the new
  // one.
  preferences_ = std::make_unique<Preferences>(dataFolder_.get());
  if (preferences_->loadFailed()) log_->line("Preferences in " + root.string() + " could not be read; starting empty.");
}

Engine::~Engine() {
  // Routines, delayed actions and tweens go first, because they may refer to objects that must
  // still exist while they are released. The attachments outlive all objects and are taken from
  // the back, one at a time.
  routines_.clear();
  delayed_.clear();
  tweens_.reset();
  objects_.clear();
  graveyard_.clear();
  while (!attachments_.empty()) attachments_.pop_back();
}

// ---- lifecycle -------------------------------------------------------------------

void Engine::componentAttached(Component& component) {
  // A transform gets no hooks, no trigger listening and no wake, so it stays out of the lifecycle.
  if (dynamic_cast<Transform*>(&component)) return;
  component.order_ = component.executionOrder();
  component.hooks_ = component.hooks();
  // A component with no per-frame hook never enters added_, and so never costs the frame loop a
  // look.
  if (component.hooks_) added_.push_back(&component);
  if (component.hearsTriggers()) physics_->listenerAdded(*component.owner_);
  wake(component);
}

void Engine::wake(Component& component) {
  // Inside a batch the object tree is still being built, so the wake waits for flushWakes() and
  // callbacks never see a half-made tree.
  if (batchDepth_ > 0) {
    pendingWakes_.emplace_back(component);
    return;
  }
  if (component.destroyed_ || !component.owner_->activeInHierarchy()) return;
  if (!component.created_) {
    // Set before the call, as `live_` is below, so that a callback which enables its own component
    // again cannot run the same hook twice.
    component.created_ = true;
    component.onCreate();
  }
  // Everything is tested again because onCreate may have disabled, destroyed or deactivated the
  // component. One that calls setEnabled(false) there gets no onEnable.
  if (component.enabled_ && !component.live_ && !component.destroyed_ && component.owner_->activeInHierarchy()) {
    component.live_ = true;
    component.onEnable();
    // Being disabled and enabled again before the first start queues a component twice;
    // runStarts() skips the second entry by its `started_` flag.
    if (!component.started_) pendingStarts_.emplace_back(component);
  }
}

void Engine::flushWakes() {
  while (!pendingWakes_.empty()) {
    // Taken into a local list, so that a callback which instantiates something flushes only its
    // own new wakes, and the list being walked does not change.
    auto wakes = std::move(pendingWakes_);
    pendingWakes_.clear();
    // Empty references must go before the sort, whose comparison dereferences both sides. The
    // stable sort keeps equal orders in the order they were queued, and the loop tests again
    // because one wake can end a later component.
    std::erase_if(wakes, [](const Ref<Component>& c) { return !c; });
    std::stable_sort(wakes.begin(), wakes.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
      return a->executionOrder() < b->executionOrder();
    });
    for (auto& component : wakes)
      if (component) wake(*component);
  }
}

void Engine::setComponentEnabled(Component& component, bool enabled) {
  // Under an inactive owner only the flag, already set by the caller, changes. wake() reads it
  // when the owner becomes active.
  if (component.destroyed_ || !component.owner_->activeInHierarchy()) return;
  if (enabled) {
    wake(component);
  } else if (component.live_) {
    // Disabling leaves the component's routines running; only deactivating its object or ending
    // the component stops them.
    component.live_ = false;
    component.onDisable();
  }
}

void Engine::parentChanged(GameObject& object) { physics_->treeChanged(object); }

void Engine::layerChanged(GameObject& object) { physics_->layerChanged(object); }

void Engine::activeChanged(GameObject& object, bool wasActive) {
  const bool active = object.activeInHierarchy();
  // Switching an object's own flag under an inactive parent changes nothing in effect: it was
  // inactive before and still is, so no callbacks run.
  if (active == wasActive) return;
  // Children whose own flag is off were inactive before and stay so.
  std::function<void(GameObject&)> visit = [&](GameObject& at) {
    if (&at != &object && !at.activeSelf_) return;
    // An index loop that reads the size each time, since a callback may add components and
    // invalidate iterators.
    for (std::size_t i = 0; i < at.components_.size(); ++i) {
      Component& component = *at.components_[i];
      if (&component == at.transform_) continue;
      if (active) {
        wake(component);
      } else {
        stopRoutines(component);
        if (component.live_) {
          component.live_ = false;
          component.onDisable();
        }
      }
    }
    // Walks a copy of the child list, because callbacks may move children to another parent.
    for (Transform* child : std::vector<Transform*>(at.transform_->children())) visit(child->gameObject());
  };
  visit(object);
}

void Engine::hooksChanged(Component& component) {
  // Only notes the change, as a list may be in the middle of a walk. Going from hooks_ 1 to 0
  // while listed_ is 1 sets the flag, and the entry stays until sortComponents() prunes it;
  // meanwhile forEachLive() skips it by its hook bit.
  if (component.listed_ & ~component.hooks_) unwantedListed_ = true;
  if (component.hooks_ & ~component.listed_) added_.push_back(&component);
}

namespace {

// Takes `ended` out of `list`, which is sorted by `before`, finding each by binary search: a frame that destroys a
// car then reads a few entries of a list rather than every live one.
template <class List, class Item, class Before>
void eraseEnded(List& list, const std::vector<Item*>& ended, Before before) {
  // `ended` must not hold an item twice: a repeated index would never match again and would block
  // the removal of those after it. The `destroyed_` tests in endComponent() and endObject() see to
  // that.
  std::vector<std::size_t> at;
  for (Item* item : ended) {
    const auto found = std::lower_bound(list.begin(), list.end(), item,
                                        [&](const auto& entry, const Item* key) { return before(&*entry, key); });
    // lower_bound gives the place where the item would stand, so an item that is not in the list
    // has to be told apart here.
    if (found != list.end() && &**found == item) at.push_back(static_cast<std::size_t>(found - list.begin()));
  }
  if (at.empty()) return;
  std::sort(at.begin(), at.end());
  // Closes the gaps in one pass from the first one. With six entries and `at` = {1, 4}, entries 2
  // and 3 move to 1 and 2, entry 5 moves to 3, and the tail from 4 on is erased.
  std::size_t write = at.front();
  std::size_t next = 0;
  for (std::size_t read = at.front(); read < list.size(); ++read) {
    if (next < at.size() && at[next] == read) {
      ++next;
      continue;
    }
    list[write++] = std::move(list[read]);
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(write), list.end());
}

// Merges `joining`, sorted by `before`, into `list`, sorted too, placing each by binary search: only a few
// entries of the list are compared, where a plain merge would read every one of them.
template <class Item, class Before>
void mergeSorted(std::vector<Item*>& list, const std::vector<Item*>& joining, Before before) {
  std::vector<Item*> merged;
  merged.reserve(list.size() + joining.size());
  // `from` only moves forward, since both lists are sorted. Joining 15 and 35 into 10, 20, 30
  // copies 10, adds 15, copies 20 and 30, then adds 35.
  auto from = list.begin();
  for (Item* item : joining) {
    const auto at = std::lower_bound(from, list.end(), item, before);
    merged.insert(merged.end(), from, at);
    merged.push_back(item);
    from = at;
  }
  merged.insert(merged.end(), from, list.end());
  list = std::move(merged);
}

}  // namespace

// Compares the order stored at attachment, not executionOrder(): an order that changed while a
// component is listed would break the sorting that the binary searches rely on. The creation
// number settles ties.
bool Engine::runsBefore(const Component* a, const Component* b) {
  return a->order_ != b->order_ ? a->order_ < b->order_ : a->sequence_ < b->sequence_;
}

void Engine::sortComponents() {
  // Pruning clears the matching `listed_` bit, so a hook wanted again later can join anew. One
  // dropped and wanted again before this point still has both bits and simply keeps its place.
  if (std::exchange(unwantedListed_, false)) {
    const auto prune = [](std::vector<Component*>& list, std::uint8_t hook) {
      std::erase_if(list, [hook](Component* c) {
        if (c->hooks_ & hook) return false;
        c->listed_ &= ~hook;
        return true;
      });
    };
    prune(framers_, Component::kFrameHook);
    prune(steppers_, Component::kPhysicsStepHook);
  }
  if (added_.empty()) return;
  // Merging the few new components keeps a frame that spawns a car linear in the scene's size.
  std::erase_if(added_, [](const Component* c) { return c->destroyed_; });
  std::sort(added_.begin(), added_.end(), runsBefore);
  const auto mergeInto = [&](std::vector<Component*>& list, std::uint8_t hook) {
    std::vector<Component*> joining;
    for (Component* c : added_) {
      // added_ can hold a component twice, for instance when a new one drops a hook and wants it
      // back before the next phase. The bit set on the first pass turns the second away.
      if (!(c->hooks_ & hook) || (c->listed_ & hook)) continue;  // not wanted, or listed already
      c->listed_ |= hook;
      joining.push_back(c);
    }
    if (!joining.empty()) mergeSorted(list, joining, runsBefore);
  };
  mergeInto(framers_, Component::kFrameHook);
  mergeInto(steppers_, Component::kPhysicsStepHook);
  added_.clear();
}

template <class Hook>
void Engine::forEachLive(const std::vector<Component*>& list, std::uint8_t hookBit, Hook hook) {
  // Must come before the loop, since it may replace the contents of `list`. Nothing in the loop
  // changes the list afterwards.
  sortComponents();
  // Index loop: components added by callbacks wait in added_ until the next phase.
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The components lie scattered over the heap: asking for those a few places ahead, and for their
    // transforms' poses once they have come, lets the cache misses of several overlap.
    if (i + 8 < list.size()) detail::prefetch(list[i + 8]);
    // Reading transform_ here touches the component itself, which was asked for four turns earlier
    // by the line above.
    if (i + 4 < list.size()) detail::prefetchPose(*list[i + 4]->transform_);
    Component* component = list[i];
    // An earlier callback may have disabled or destroyed a component that is still listed. One
    // created during the frame callbacks has not started, so its first onFrame comes in the next
    // frame, after its onStart.
    if (component->live_ && component->started_ && !component->destroyed_ && (component->hooks_ & hookBit))
      hook(*component);
  }
}

// ---- the frame ---------------------------------------------------------------------

void Engine::advance(float realDeltaSeconds) {
  const float real = std::max(0.0f, realDeltaSeconds);
  inFrame_ = true;
  ++time_.frameCount_;
  time_.unscaledDeltaTime_ = real;
  time_.unscaledTime_ += real;
  // The cap comes before the scale: with a maximum of 0.1 and a scale of 2, a real 0.5 seconds
  // gives 0.2. Unscaled time takes the full 0.5.
  time_.deltaTime_ = std::min(real, time_.maximumDeltaTime_) * time_.timeScale_;
  time_.time_ += time_.deltaTime_;

  // Starts come first so that a component has had onStart before any step or frame callback, and
  // destruction comes last so that no later phase meets freed objects.
  runStarts();
  runPhysicsSteps();
  runFrameCallbacks();
  runRoutinesAndDelayedCalls();
  tweens_->advance(time_.deltaTime_, real);
  runDestruction();
  inFrame_ = false;
  input_->endFrame();

  // A load asked for during the frame waits until here, when no loop is walking the objects it
  // ends. The request is reset before loading.
  if (requestedScene_ >= 0) {
    const auto index = static_cast<std::size_t>(std::exchange(requestedScene_, -1));
    loadSceneNow(index);
  }
}

void Engine::runStarts() {
  // Repeats until the queue is empty, so components woken by an onStart also start in this frame.
  while (!pendingStarts_.empty()) {
    auto starts = std::move(pendingStarts_);
    pendingStarts_.clear();
    std::erase_if(starts, [](const Ref<Component>& c) { return !c; });
    std::stable_sort(starts.begin(), starts.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
      const int orderA = a->executionOrder();
      const int orderB = b->executionOrder();
      return orderA != orderB ? orderA < orderB : a->sequence_ < b->sequence_;
    });
    for (auto& component : starts) {
      // One disabled since it was queued is passed over unstarted; wake() queues it again when it
      // is next enabled.
      if (component && component->live_ && !component->started_) {
        component->started_ = true;
        component->onStart();
      }
    }
  }
}

void Engine::runPhysicsSteps() {
  // Physics time catches up in whole steps and the rest carries over: with a step of 0.02 and 0.05
  // seconds elapsed it runs twice and leaves 0.01. The step must be above zero or the loop would
  // not end.
  const double step = time_.fixedDeltaTime_;
  time_.inPhysicsStep_ = true;
  // The small slack keeps float steps from losing a step to rounding.
  while (time_.physicsTime_ + step <= time_.time_ + 1e-9) {
    time_.physicsTime_ += step;
    forEachLive(steppers_, Component::kPhysicsStepHook, [](Component& c) { c.onPhysicsStep(); });
    physics_->stepTriggers();
  }
  time_.inPhysicsStep_ = false;
}

void Engine::runFrameCallbacks() {
  forEachLive(framers_, Component::kFrameHook, [](Component& c) { c.onFrame(); });
}

void Engine::runRoutinesAndDelayedCalls() {
  // Walks a copy, because a resumed routine may start others and grow routines_. Those wait for
  // the next pass, and one stopped during this pass is caught by its `scheduled` flag.
  for (const Scheduled& entry : std::vector<Scheduled>(routines_)) {
    detail::RoutineState& state = *entry.state;
    if (!entry.owner || !state.scheduled || state.done()) continue;
    // The frame count must be strictly greater: a routine that suspends in onFrame of frame 10
    // resumes in frame 11, not later in frame 10.
    const bool due = (state.wait == detail::WaitKind::Frame && time_.frameCount_ > state.afterFrame) ||
                     (state.wait == detail::WaitKind::ScaledSeconds && time_.time_ >= state.until) ||
                     (state.wait == detail::WaitKind::RealSeconds && time_.unscaledTime_ >= state.until) ||
                     state.wait == detail::WaitKind::None;
    if (due) resume(entry.state);
  }
  std::erase_if(routines_, [](const Scheduled& e) { return !e.owner || !e.state->scheduled || e.state->done(); });

  std::vector<Delayed> due;
  // Due calls are moved out before any of them runs, since an action may add calls. A call added
  // by an action therefore waits for the next frame even with no delay, and a call already
  // collected can no longer be cancelled by name.
  std::erase_if(delayed_, [&](Delayed& call) {
    const double now = call.realTime ? time_.unscaledTime_ : time_.time_;
    if (call.owner && now < call.due) return false;
    if (call.owner) due.push_back(std::move(call));
    return true;
  });
  std::stable_sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) { return a.due < b.due; });
  for (Delayed& call : due)
    if (call.owner) call.action();
}

void Engine::runDestruction() {
  std::vector<PendingDestroy> due;
  // Entries are collected first, because onDisable and onDestroy may ask for more destruction;
  // those requests wait for the next pass. With no delay, `due` equals the current time and the
  // target ends in this frame.
  std::erase_if(pendingDestroy_, [&](PendingDestroy& entry) {
    if (!entry.object && !entry.component) return true;
    if (time_.time_ < entry.due) return false;
    due.push_back(std::move(entry));
    return true;
  });
  for (auto& entry : due) {
    if (entry.object) endObject(*entry.object);
    if (entry.component) destroyImmediate(*entry.component);
  }
  if (!endedComponents_.empty()) {
    // Only components whose bit says they are in a list are searched for there.
    const auto listedIn = [&](std::uint8_t hook) {
      std::vector<Component*> listed;
      for (Component* c : endedComponents_)
        if (c->listed_ & hook) listed.push_back(c);
      return listed;
    };
    eraseEnded(framers_, listedIn(Component::kFrameHook), runsBefore);
    eraseEnded(steppers_, listedIn(Component::kPhysicsStepHook), runsBefore);
    // A component created and destroyed within one phase may still be waiting here without ever
    // having been listed.
    std::erase_if(added_, [](const Component* c) { return c->destroyed_; });
    endedComponents_.clear();
  }
  if (!endedObjects_.empty()) {
    // This frees the objects along with their components, so it has to follow the list clean-up
    // above, which reads the order and sequence of the ended components.
    eraseEnded(objects_, endedObjects_,
               [](const GameObject* a, const GameObject* b) { return a->sequence_ < b->sequence_; });
    endedObjects_.clear();
  }
  graveyard_.clear();
}

// ---- objects -----------------------------------------------------------------------

GameObject& Engine::instantiate(const GameObject& original, Transform* parent) {
  return instantiate(original, original.transform().position(), original.transform().rotation(), parent);
}

GameObject& Engine::instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
  // Holds back every wake until the whole tree is copied, its references are redirected and the
  // root is placed.
  ++batchDepth_;
  CloneScope scope;
  std::function<GameObject&(const GameObject&, Transform*)> copy = [&](const GameObject& from,
                                                                       Transform* to) -> GameObject& {
    GameObject& made = createObject(from.name_, to);
    made.tag_ = from.tag_;
    made.layer_ = from.layer_;
    made.activeSelf_ = from.activeSelf_;
    // createObject() has already made a transform, so its values are copied across and the loop
    // below passes the original's transform by.
    made.transform_->localPosition_ = from.transform_->localPosition_;
    made.transform_->localRotation_ = from.transform_->localRotation_;
    made.transform_->localScale_ = from.transform_->localScale_;
    scope.mapped(from, made);
    scope.mapped(*from.transform_, *made.transform_);
    for (const auto& component : from.components_) {
      if (component.get() == from.transform_ || component->destroyed_) continue;
      std::unique_ptr<Component> clone = component->clone();
      scope.mapped(*component, *clone);
      made.attach(std::move(clone));
    }
    for (Transform* child : from.transform_->children()) copy(child->gameObject(), made.transform_);
    return made;
  };
  GameObject& root = copy(original, parent);
  // Runs once every original has been paired with its copy, since a component may refer to
  // something copied after it.
  scope.repoint();
  // The given position and rotation replace the root's copied ones, while its local scale and the
  // children's local values stay.
  root.transform_->setPosition(position);
  root.transform_->setRotation(rotation);
  --batchDepth_;
  // Only the outermost batch flushes: within a scene's build the depth goes from 1 to 2 and back
  // to 1, and the wakes wait for the scene to be complete.
  if (batchDepth_ == 0) flushWakes();
  return root;
}

void Engine::destroy(GameObject& object, float delaySeconds) {
  // Nothing ends here, whatever the delay; a negative delay counts as zero.
  pendingDestroy_.push_back({Ref<GameObject>(object), nullptr, time_.time_ + std::max(0.0f, delaySeconds)});
}

void Engine::destroy(Component& component, float delaySeconds) {
  if (&component == &component.transform()) return;
  pendingDestroy_.push_back({nullptr, Ref<Component>(component), time_.time_ + std::max(0.0f, delaySeconds)});
}

void Engine::destroyImmediate(Component& component) {
  if (component.destroyed_ || &component == &component.transform()) return;
  // The callbacks run while the component is still in its owner's list, and the search comes after
  // them because they may change that list.
  endComponent(component);
  auto& list = component.owner_->components_;
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
  // Kept until the end of the frame: a callback loop may still hold its address.
  graveyard_.push_back(std::move(*found));
  list.erase(found);
}

void Engine::endComponent(Component& component) {
  if (component.destroyed_) return;
  // Set first, so that a callback which destroys the same component again returns at once.
  component.destroyed_ = true;
  endedComponents_.push_back(&component);
  stopRoutines(component);
  if (component.live_) {
    component.live_ = false;
    component.onDisable();
  }
  // A component that was never active had no onCreate and so gets no onDestroy. endLife() follows
  // the callbacks.
  if (component.created_) component.onDestroy();
  component.endLife();
}

void Engine::endObject(GameObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  endedObjects_.push_back(&object);
  // The object's own components end before its children do. The memory stays until
  // runDestruction(), so callers up the stack can still use the addresses.
  for (std::size_t i = 0; i < object.components_.size(); ++i) endComponent(*object.components_[i]);
  // Needs a copy, as each child leaves its parent while it ends.
  for (Transform* child : std::vector<Transform*>(object.transform_->children())) endObject(child->gameObject());
  if (object.transform_->parent_) object.transform_->leaveParent();
  object.endLife();
}

// Marks the root, since loadSceneNow() looks at the flag on roots only; keeping a child therefore
// keeps its whole tree.
void Engine::keepAcrossLoads(GameObject& object) { object.transform().root().gameObject().keptAcrossLoads_ = true; }

std::vector<GameObject*> Engine::findWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  // Objects that have ended stay in the list until runDestruction(), so they must be skipped here.
  for (const auto& object : objects_)
    if (!object->destroyed_ && object->activeInHierarchy() && object->tag_ == tag) found.push_back(object.get());
  return found;
}

GameObject* Engine::find(std::string_view name) const {
  for (const auto& object : objects_)
    if (!object->destroyed_ && object->activeInHierarchy() && object->name_ == name) return object.get();
  return nullptr;
}

// ---- scenes ------------------------------------------------------------------------

void Engine::registerScene(std::string name, std::function<void(Engine&)> build) {
  scenes_.push_back({std::move(name), std::move(build)});
}

void Engine::loadScene(std::string_view name) {
  // An index is the position in order of registration, and of two scenes with the same name the
  // first is found.
  auto found = std::find_if(scenes_.begin(), scenes_.end(), [&](const SceneEntry& s) { return s.name == name; });
  if (found == scenes_.end()) {
    log_->line("Scene '" + std::string(name) + "' is not registered; nothing was loaded.");
    return;
  }
  loadScene(static_cast<int>(found - scenes_.begin()));
}

void Engine::loadScene(int index) {
  if (index < 0 || index >= static_cast<int>(scenes_.size())) {
    log_->line("Scene index " + std::to_string(index) + " is out of range; nothing was loaded.");
    return;
  }
  // There is one slot for the request, so the last load asked for within a frame wins.
  if (inFrame_)
    requestedScene_ = index;
  else
    loadSceneNow(static_cast<std::size_t>(index));
}

void Engine::loadSceneNow(std::size_t index) {
  // Ending a root ends its children too. The size is read each time because callbacks may add
  // objects.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject& object = *objects_[i];
    if (!object.parent() && !object.keptAcrossLoads_) endObject(object);
  }
  // Frees the old scene before the new one is built, so both are not held at once.
  runDestruction();
  sceneName_ = scenes_[index].name;
  sceneIndex_ = static_cast<int>(index);
  time_.levelLoadTime_ = time_.time_;
  ++batchDepth_;
  scenes_[index].build(*this);
  --batchDepth_;
  if (batchDepth_ == 0) flushWakes();
}

// ---- routines and delayed calls ------------------------------------------------------

void Engine::startRoutine(Component& owner, const Routine& routine) {
  if (!routine.valid() || routine.done() || owner.destroyed_ || !owner.owner_->activeInHierarchy()) return;
  std::shared_ptr<detail::RoutineState> state = routine.state_;
  // A routine already scheduled is not listed twice. A new one is listed before its first part
  // runs, which happens at once, so that it can already be stopped from within.
  if (!state->scheduled) {
    state->scheduled = true;
    routines_.push_back({Ref<Component>(owner), state});
  }
  resume(state);
}

void Engine::resume(const std::shared_ptr<detail::RoutineState>& state) {
  const auto keep = state;  // the routine may stop itself or end its owner
  // Cleared first, so a routine that suspends without naming a wait is due on the next pass.
  keep->wait = detail::WaitKind::None;
  keep->handle.resume();
  if (keep->done()) {
    keep->scheduled = false;
    return;
  }
  // Turns a relative wait into an absolute one: 0.5 scaled seconds asked for at time 3.0 gives
  // `until` 3.5.
  switch (keep->wait) {
    case detail::WaitKind::ScaledSeconds:
      keep->until = time_.time_ + keep->seconds;
      break;
    case detail::WaitKind::RealSeconds:
      keep->until = time_.unscaledTime_ + keep->seconds;
      break;
    case detail::WaitKind::Frame:
      keep->afterFrame = time_.frameCount_;
      break;
    case detail::WaitKind::None:
      break;
  }
}

void Engine::stopRoutine(Component& owner, const Routine& routine) {
  // Only clears the flag and leaves the list alone, so it can be called from inside a running
  // routine.
  for (Scheduled& entry : routines_)
    if (entry.owner == &owner && entry.state == routine.state_) entry.state->scheduled = false;
}

void Engine::stopRoutines(const Component& owner) {
  for (Scheduled& entry : routines_)
    if (entry.owner == &owner) entry.state->scheduled = false;
}

void Engine::invoke(Component& owner, std::string message, float delay) {
  Ref<Component> target(owner);
  // The name is kept twice: once in the entry for look-up and cancelling, once in the action that
  // delivers it. A name the component does not know has no effect, as the result of receive() is
  // ignored.
  std::string name = message;
  delayed_.push_back({target, std::move(message),
                      [target, name] {
                        if (target) target->receive(name);
                      },
                      time_.time_ + std::max(0.0f, delay), false});
}

void Engine::cancelInvoke(const Component& owner, std::string_view message) {
  // Removes every waiting call of that name for the owner. The empty() test keeps calls made
  // through after() out of it.
  std::erase_if(delayed_,
                [&](const Delayed& d) { return d.owner == &owner && !d.message.empty() && d.message == message; });
}

bool Engine::isInvoking(const Component& owner, std::string_view message) const {
  return std::any_of(delayed_.begin(), delayed_.end(),
                     [&](const Delayed& d) { return d.owner == &owner && !d.message.empty() && d.message == message; });
}

void Engine::after(Component& owner, float delaySeconds, std::function<void()> action, bool realTime) {
  // The clock chosen here is the one the due time is later compared with. Real-time calls still
  // come due when the time scale is 0.
  const double now = realTime ? time_.unscaledTime_ : time_.time_;
  delayed_.push_back({Ref<Component>(owner), "", std::move(action), now + std::max(0.0f, delaySeconds), realTime});
}

}  // namespace engine
