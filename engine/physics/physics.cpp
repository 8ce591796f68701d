#include "engine/physics/physics.h"

#include <algorithm>
#include <utility>

#include "engine/core/detail/prefetch.h"
#include "engine/core/game_object.h"
#include "engine/core/invariant.h"

namespace engine {

namespace {

// About two car lengths: a forward ray crosses a handful of cells.
constexpr float kCellSize = 8.0f;
// Colliders over more cells than this (the floor, long roads) are met by every search instead.
constexpr std::int64_t kMostCells = 256;

// The grid lists each collider as its slot with its layer in the low bits, so that a search for some layers
// passes the others without reading their entries. Layers outside 0 to 31 get the code 32, which has no bit.
constexpr int kLayerBits = 6;
constexpr std::uint32_t kMostGridSlot = (1u << (32 - kLayerBits)) - 1;  // the slots above go everywhere instead
std::uint32_t gridItem(std::uint32_t slot, int layer) {
  return slot << kLayerBits | static_cast<std::uint32_t>(layerBit(layer) ? layer : 32);
}
std::uint32_t slotOf(std::uint32_t item) { return item >> kLayerBits; }
int layerOf(std::uint32_t item) { return static_cast<int>(item & ((1u << kLayerBits) - 1)); }

void notify(GameObject& object, const Ref<Collider>& other, bool enter) {
  // Index loop: a handler may remove components.
  for (std::size_t i = 0; i < object.components().size() && other; ++i) {
    Component& component = *object.components()[i];
    if (!component.isActiveAndEnabled()) continue;
    if (enter)
      component.onTriggerEnter(*other);
    else
      component.onTriggerExit(*other);
  }
}

// Whether a collider with these contact layers may pair with one on `layer`.
bool takes(std::uint32_t contactLayers, int layer) {
  return contactLayers == kAllLayers || (contactLayers & layerBit(layer));
}

bool hasListener(const GameObject& object) {
  const auto& components = object.components();
  return std::any_of(components.begin(), components.end(), [](const auto& c) { return c->hearsTriggers(); });
}

}  // namespace

Physics::Physics(Engine& /*engine*/) : grid_(kCellSize) {}

Physics::~Physics() {
  for (Entry& entry : entries_)
    if (entry.collider) entry.collider->physics_ = nullptr;
}

// ---- registration ----------------------------------------------------------------

void Physics::add(Collider& collider) {
  if (collider.physics_) return;
  std::uint32_t slot = 0;
  if (freeSlots_.empty()) {
    slot = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
    trees_.emplace_back();
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  Entry& entry = entries_[slot] = Entry{};
  entry.trigger = collider.isTrigger();
  entry.contactLayers = collider.contactLayers();
  entry.layer = collider.layer();
  entry.sequence = collider.sequence();
  entry.collider = &collider;
  collider.physics_ = this;
  collider.slot_ = slot;
  recheck_.push_back(slot);
  refresh(collider);
}

void Physics::remove(Collider& collider, bool announceExits) {
  const std::uint32_t slot = collider.slot_;
  ENGINE_INVARIANT(entries_[slot].collider == &collider,
                   "slot " << slot << " of a collider on '" << collider.gameObject().name() << "' holds "
                           << static_cast<const void*>(entries_[slot].collider) << ", not it");
  unplace(entries_[slot], slot);
  entries_[slot] = Entry{};
  trees_[slot] = Tree{};
  freeSlots_.push_back(slot);
  collider.physics_ = nullptr;

  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> ended;
  std::erase_if(contacts_, [&](const Contact& contact) {
    if (contact.first != &collider && contact.second != &collider) return false;
    if (contact.announced) ended.emplace_back(contact.first, contact.second);
    return true;
  });
  if (announceExits)
    for (const auto& [first, second] : ended) announce(first, second, false);
}

void Physics::refresh(Collider& collider) { refresh(collider.slot_, collider.transform().poseStamp()); }

void Physics::refresh(std::uint32_t slot, std::uint64_t poseStamp) {
  Entry& entry = entries_[slot];
  entry.collider->refresh(entry.bounds);
  entry.poseStamp = poseStamp;
  // A new root changes the pose stamp, so the root read here holds until the next refresh.
  const Transform& root = entry.collider->transform().root();
  trees_[slot] = {&root, root.treeStamp()};
  entry.firstStep = steps_ + 1;
  place(slot);
}

void Physics::syncTransforms() {
  for (std::uint32_t slot = 0; slot < trees_.size(); ++slot) {
    // The roots lie scattered over the heap: asking for them a few slots ahead lets the cache misses of several
    // slots overlap. Only a slot whose tree changed reads its entry and collider, so those are not asked for.
    if (slot + 8 < trees_.size() && trees_[slot + 8].root) detail::prefetchPose(*trees_[slot + 8].root);
    // Most colliders stand still under a root that holds still: one look at the root passes them all.
    Tree& tree = trees_[slot];
    if (tree.root && tree.root->treeStamp() == tree.stamp) continue;
    const Entry& entry = entries_[slot];
    if (!entry.collider) continue;
    const std::uint64_t poseStamp = entry.collider->transform().poseStamp();
    if (!tree.root || poseStamp != entry.poseStamp)
      refresh(slot, poseStamp);
    else
      tree.stamp = tree.root->treeStamp();
  }
}

void Physics::place(std::uint32_t slot) {
  Entry& entry = entries_[slot];
  const Aabb& bounds = entry.bounds;
  if (entry.place == Place::Grid && grid_.spans(entry.span, bounds)) return;
  Place where = Place::Nowhere;
  CellGrid::Span span;
  if (bounds.valid()) {
    span = grid_.span(bounds);
    where = span.cellCount() > kMostCells || slot > kMostGridSlot ? Place::Everywhere : Place::Grid;
  }
  if (where == entry.place && (where != Place::Grid || span == entry.span)) return;
  unplace(entry, slot);
  entry.place = where;
  entry.span = span;
  if (where == Place::Grid) grid_.insert(gridItem(slot, entry.layer), span);
  if (where == Place::Everywhere) everywhere_.push_back(slot);
  relist(slot);
}

void Physics::unplace(Entry& entry, std::uint32_t slot) {
  if (entry.place == Place::Grid) grid_.erase(gridItem(slot, entry.layer), entry.span);
  if (entry.place == Place::Everywhere) std::erase(everywhere_, slot);
  entry.place = Place::Nowhere;
  relist(slot);
}

void Physics::relist(std::uint32_t slot) {
  const auto keep = [slot](std::vector<std::uint32_t>& list, bool listed) {
    const auto at = std::lower_bound(list.begin(), list.end(), slot);
    const bool wasListed = at != list.end() && *at == slot;
    if (listed && !wasListed) list.insert(at, slot);
    if (!listed && wasListed) list.erase(at);
  };
  const Entry& entry = entries_[slot];
  const bool placed = entry.place != Place::Nowhere;
  keep(triggers_, placed && entry.trigger);
  keep(heardSolids_, placed && !entry.trigger && entry.heard);
}

void Physics::recheckHearing(std::uint64_t step) {
  for (std::uint32_t slot : recheck_) {
    Entry& entry = entries_[slot];
    if (!entry.collider) continue;
    const bool heard = hasListener(entry.collider->gameObject()) || hasListener(entry.collider->hitObject());
    if (heard == entry.heard) continue;
    entry.heard = heard;
    entry.firstStep = step;
    relist(slot);
  }
  recheck_.clear();
}

std::uint32_t Physics::nextMark() {
  if (++mark_ == 0) {  // wrapped around: forget the old marks
    for (Entry& entry : entries_) entry.mark = 0;
    mark_ = 1;
  }
  return mark_;
}

// ---- ray casts -------------------------------------------------------------------

// Offers offer(collider, surface) every hit within `limit`, which offer may lower; cells nearer the origin
// come first, and the walk stops once the cells left lie beyond the limit.
template <class Offer>
void Physics::search(const Ray& ray, const float& limit, std::uint32_t layerMask, Offer offer) {
  const std::uint32_t mark = nextMark();
  // Looks at a slot on one of the mask's layers.
  const auto consider = [&](std::uint32_t slot) {
    Entry& entry = entries_[slot];
    if (entry.mark == mark) return;
    entry.mark = mark;
    float enter = 0.0f;
    float exit = 0.0f;
    if (!entry.bounds.clip(ray, limit, enter, exit)) return;
    Collider& collider = *entry.collider;
    const std::optional<SurfaceHit> surface = collider.intersect(ray);
    if (surface && surface->distance <= limit) offer(collider, *surface);
  };
  for (std::uint32_t slot : everywhere_)
    if (layerBit(entries_[slot].layer) & layerMask) consider(slot);
  grid_.walk(ray, limit, [&](const GridCell& cell, float leave) {
    cell.forEach([&](std::uint32_t item) {
      if (layerBit(layerOf(item)) & layerMask) consider(slotOf(item));
    });
    return leave <= limit;
  });
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
  const std::optional<Ray> ray = Ray::from(origin, direction);
  if (!ray || !(maxDistance > 0.0f)) return false;
  float limit = maxDistance;
  Collider* nearest = nullptr;
  SurfaceHit nearestSurface;
  search(*ray, limit, layerMask, [&](Collider& collider, const SurfaceHit& surface) {
    if (nearest && surface.distance == limit && collider.sequence() > nearest->sequence()) return;
    nearest = &collider;
    nearestSurface = surface;
    limit = surface.distance;
  });
  if (!nearest) return false;
  hit = nearest->hitAt(*ray, nearestSurface);
  return true;
}

std::vector<RaycastHit> Physics::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            std::uint32_t layerMask) {
  std::vector<RaycastHit> hits;
  const std::optional<Ray> ray = Ray::from(origin, direction);
  if (!ray || !(maxDistance > 0.0f)) return hits;
  search(*ray, maxDistance, layerMask,
         [&](Collider& collider, const SurfaceHit& surface) { hits.push_back(collider.hitAt(*ray, surface)); });
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.collider->sequence() < b.collider->sequence();
  });
  return hits;
}

// ---- triggers --------------------------------------------------------------------

void Physics::pairingChanged(Collider& collider) {
  Entry& entry = entries_[collider.slot_];
  entry.trigger = collider.isTrigger();
  entry.contactLayers = collider.contactLayers();
  entry.firstStep = steps_ + 1;
  relist(collider.slot_);
}

template <class Visit>
void Physics::forEachSlotOf(const GameObject& object, bool below, Visit visit) {
  for (const auto& component : object.components())
    if (const auto* collider = dynamic_cast<const Collider*>(component.get()); collider && collider->physics_ == this)
      visit(collider->slot_);
  if (below)
    for (const Transform* child : object.transform().children()) forEachSlotOf(child->gameObject(), true, visit);
}

void Physics::treeChanged(const GameObject& top) {
  forEachSlotOf(top, true, [&](std::uint32_t slot) {
    trees_[slot].root = nullptr;
    recheck_.push_back(slot);  // it may have another body now
  });
}

void Physics::listenerAdded(const GameObject& object) {
  // The object may be the body of colliders below it.
  forEachSlotOf(object, true, [&](std::uint32_t slot) { recheck_.push_back(slot); });
}

void Physics::layerChanged(const GameObject& object) {
  forEachSlotOf(object, false, [&](std::uint32_t slot) {
    Entry& entry = entries_[slot];
    if (entry.place == Place::Grid) {  // the grid lists it with its layer
      grid_.erase(gridItem(slot, entry.layer), entry.span);
      grid_.insert(gridItem(slot, object.layer()), entry.span);
    }
    entry.layer = object.layer();
    entry.firstStep = steps_ + 1;  // its pairs may change with contact layers
  });
}

void Physics::bodyChanged(const Transform& at) {
  forEachSlotOf(at.gameObject(), true, [&](std::uint32_t slot) { recheck_.push_back(slot); });
  const Transform* root = &at.root();
  if (std::find(bodyRootsChanged_.begin(), bodyRootsChanged_.end(), root) == bodyRootsChanged_.end())
    bodyRootsChanged_.push_back(root);
}

bool Physics::contactStayed(std::uint32_t first, std::uint32_t second, std::uint64_t step) const {
  if (entries_[first].firstStep >= step || entries_[second].firstStep >= step) return false;
  // One body lies under one root, so only a body under their common root can join or part two colliders.
  const Transform* root = trees_[first].root;
  return root != trees_[second].root ||
         std::find(bodyRootsChanged_.begin(), bodyRootsChanged_.end(), root) == bodyRootsChanged_.end();
}

void Physics::findContacts(std::uint64_t step) {
  found_.clear();
  // Synced just before, so every entry's copies are current.
  for (std::uint32_t slot : triggers_) {
    Entry& entry = entries_[slot];
    if (!entry.heard && heardSolids_.empty()) {
      entry.touching.clear();
      continue;
    }
    Collider& trigger = *entry.collider;
    // A trigger whose volume, flag and hearing stayed looks at the same kind of candidates as at the last step,
    // and any candidate that stayed too was there to be looked at, so the list of the last step holds for it.
    const bool triggerStayed = entry.firstStep < step;
    touchedBefore_.swap(entry.touching);
    entry.touching.clear();
    GameObject* triggerBody = nullptr;
    const std::uint32_t mark = nextMark();
    entry.mark = mark;
    const auto consider = [&](std::uint32_t other) {
      Entry& candidate = entries_[other];
      if (candidate.mark == mark || candidate.place == Place::Nowhere) return;
      candidate.mark = mark;
      // A pair of triggers is found from the one that is heard, or from the earlier if both are; a trigger
      // nobody hears looks only for the heard colliders that are not triggers.
      if (entry.heard ? candidate.trigger && candidate.heard && candidate.sequence < entry.sequence
                      : candidate.trigger || !candidate.heard)
        return;
      if (!takes(entry.contactLayers, candidate.layer) || !takes(candidate.contactLayers, entry.layer)) return;
      if (!entry.bounds.overlaps(candidate.bounds)) return;
      Collider& collider = *candidate.collider;
      // Two volumes that stayed overlap as they did at the last step.
      const bool touches = triggerStayed && candidate.firstStep < step
                               ? std::find(touchedBefore_.begin(), touchedBefore_.end(), other) != touchedBefore_.end()
                               : overlap(trigger.volume_, collider.volume_);
      if (!touches) return;
      entry.touching.push_back(other);
      if (contactStayed(slot, other, step)) return;  // stepTriggers keeps it as it was
      // Colliders under different roots never share a body.
      if (trees_[other].root == trees_[slot].root) {
        if (!triggerBody) triggerBody = &trigger.hitObject();
        if (triggerBody == &collider.hitObject()) return;
      }
      if (entry.sequence < candidate.sequence)
        found_.push_back({&trigger, &collider, {entry.sequence, candidate.sequence}, {slot, other}, false});
      else
        found_.push_back({&collider, &trigger, {candidate.sequence, entry.sequence}, {other, slot}, false});
    };
    if (entry.place == Place::Everywhere) {
      for (std::uint32_t other = 0; other < entries_.size(); ++other)
        if (entries_[other].collider) consider(other);
    } else {
      for (std::uint32_t other : everywhere_) consider(other);
      // Candidates on layers the trigger does not take are passed unread.
      grid_.forEachSlot(entry.span, [&](std::uint32_t item) {
        if (takes(entry.contactLayers, layerOf(item))) consider(slotOf(item));
      });
    }
  }
  std::sort(found_.begin(), found_.end());
}

void Physics::stepTriggers() {
  syncTransforms();
  const std::uint64_t step = ++steps_;
  recheckHearing(step);
  findContacts(step);

  // The contacts found now are those of pairs that changed; the others stay as they were.
  const auto stayed = [&](const Contact& contact) {
    return contactStayed(contact.slots.first, contact.slots.second, step);
  };
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> exits;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> enters;
  merged_.clear();
  const auto keep = [&](const Contact& contact) {
    merged_.push_back(contact);
    if (!contact.announced) enters.push_back(contact.order);
  };
  auto found = found_.begin();
  for (const Contact& contact : contacts_) {
    for (; found != found_.end() && *found < contact; ++found) keep(*found);
    if (found != found_.end() && found->order == contact.order) {
      keep(contact);
      ++found;
    } else if (stayed(contact)) {
      keep(contact);
    } else if (contact.announced) {
      exits.emplace_back(contact.first, contact.second);
    }
  }
  for (; found != found_.end(); ++found) keep(*found);
  contacts_.swap(merged_);
  bodyRootsChanged_.clear();

  for (const auto& [first, second] : exits) announce(first, second, false);
  // A handler may have ended a pair before its enter came up; such a pair is not announced.
  for (const auto& order : enters) {
    const auto contact = std::lower_bound(contacts_.begin(), contacts_.end(), order,
                                          [](const Contact& c, const auto& key) { return c.order < key; });
    if (contact == contacts_.end() || contact->order != order || contact->announced) continue;
    contact->announced = true;
    announce(contact->first, contact->second, true);
  }
}

void Physics::announce(const Ref<Collider>& first, const Ref<Collider>& second, bool enter) {
  if (!first || !second) return;
  const Ref<GameObject> listeners[] = {&first->gameObject(), &first->hitObject(), &second->gameObject(),
                                       &second->hitObject()};
  for (std::size_t i = 0; i < 4; ++i) {
    GameObject* object = listeners[i].get();
    const bool sameAsOwn = i % 2 == 1 && object == listeners[i - 1].get();  // the body is the collider's object
    if (!object || object->destroyed() || sameAsOwn) continue;
    notify(*object, i < 2 ? second : first, enter);
  }
}

}  // namespace engine
