#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <utility>
#include <vector>

#include "engine/physics/cell_grid.h"
#include "engine/physics/colliders.h"

namespace engine {

class Engine;
class GameObject;

struct RaycastHit {
  glm::vec3 point{0.0f};
  float distance = 0.0f;
  glm::vec3 normal{0.0f};
  Collider* collider = nullptr;
  GameObject* object = nullptr;  // the collider's hitObject()
};

// Ray casts against the colliders of one engine, and trigger enter/exit between them.
//
// Queries see every collider as of the last sync. The frame loop syncs at each physics step (after the
// step's callbacks, before trigger events); colliders sync too when they become enabled or change a shape
// setting. Code that moves a collider and casts before the next step calls syncTransforms() first.
//
// A ray meets the surfaces it enters from outside: a collider whose volume holds the ray's origin is not
// reported (a car's forward ray starts inside its own body), nor is the back of a mesh triangle. Triggers
// are reported like any collider.
class Physics {
 public:
  explicit Physics(Engine& engine);
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;
  ~Physics();

  // The nearest hit within maxDistance on the mask's layers. The direction need not be unit length; a zero
  // direction or a length that is not positive meets nothing.
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(), std::uint32_t layerMask = kAllLayers);
  // Every hit, one per collider, nearest first; equal distances in creation order.
  std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance = std::numeric_limits<float>::infinity(),
                                     std::uint32_t layerMask = kAllLayers);

  // Re-reads the transform of every collider that moved, or whose ancestor did, since it was last read.
  void syncTransforms();

  // Syncs, then reports the pairs of a trigger and any other collider whose volumes began or stopped
  // overlapping since the last step: onTriggerEnter / onTriggerExit(other) on the enabled components of
  // each side's object and of its body object. Exits come first, then enters, each in creation order.
  // Colliders of one body do not pair. A collider that is disabled, deactivated or destroyed leaves its
  // pairs at once, with their exits. Only pairs that some component there hears are looked for: a listener
  // added later hears the enters of the pairs it finds overlapping already. Each side's layer must be one of
  // the other's contact layers.
  void stepTriggers();

  // Colliders taking part now.
  std::size_t colliderCount() const { return entries_.size() - freeSlots_.size(); }

 private:
  friend class Collider;
  friend class PhysicsBody;
  friend class Engine;

  enum class Place : std::uint8_t { Nowhere, Grid, Everywhere };
  // What searches read of a collider, kept here so that they rarely touch the collider itself. The fields
  // that every candidate of a search reads fill the first 64 bytes; a trigger step reads the rest only for
  // candidates whose bounds overlap.
  struct alignas(64) Entry {
    std::uint32_t mark = 0;  // the last search that met it
    Place place = Place::Nowhere;
    bool trigger = false;  // the collider's isTrigger()
    bool heard = false;    // a component of its object or its body object hears trigger events
    int layer = 0;         // its object's
    Aabb bounds;           // the collider's world bounds as of the last sync, kept only here
    std::uint32_t contactLayers = kAllLayers;  // the collider's
    Collider* collider = nullptr;  // none in a free slot
    std::uint64_t sequence = 0;
    std::uint64_t firstStep = 0;  // the first trigger step that saw its current volume and flag
    std::uint64_t poseStamp = 0;  // its transform's when the shape was last built
    CellGrid::Span span;
    // For a trigger: the slots of the colliders its volume overlapped at the last step, of those it looks at.
    std::vector<std::uint32_t> touching;
  };
  // What a sync reads of every slot, packed apart from the entries: most slots hold still, and passing them
  // reads a quarter of a cache line each.
  struct Tree {
    // The top of the collider's transform chain; none in a free slot and once the collider moved to another
    // tree, which may be gone.
    const Transform* root = nullptr;
    std::uint64_t stamp = 0;  // the root's tree stamp when last looked at
  };
  // A pair with a trigger, the earlier created first.
  struct Contact {
    Collider* first;
    Collider* second;
    std::pair<std::uint64_t, std::uint64_t> order;  // their creation numbers
    std::pair<std::uint32_t, std::uint32_t> slots;
    bool announced;  // its enter was delivered, so it owes an exit
    bool operator<(const Contact& other) const { return order < other.order; }
  };

  void add(Collider& collider);
  void remove(Collider& collider, bool announceExits);
  void refresh(Collider& collider);
  // Rebuilds the shape for the pose that the transform has at `poseStamp`.
  void refresh(std::uint32_t slot, std::uint64_t poseStamp);
  void place(std::uint32_t slot);
  void unplace(Entry& entry, std::uint32_t slot);
  std::uint32_t nextMark();

  template <class Offer>
  void search(const Ray& ray, const float& limit, std::uint32_t layerMask, Offer offer);
  void bodyChanged(const Transform& at);
  // The collider's trigger flag or contact layers changed.
  void pairingChanged(Collider& collider);
  void treeChanged(const GameObject& top);
  void layerChanged(const GameObject& object);
  void listenerAdded(const GameObject& object);
  // Looks again whether the colliders changed since the last step are heard; a change counts as a new volume.
  void recheckHearing(std::uint64_t step);
  // Visits the slot of every collider registered here on `object`, and on its descendants too if `below`.
  template <class Visit>
  void forEachSlotOf(const GameObject& object, bool below, Visit visit);
  // Keeps triggers_ and heardSolids_ as they should be after the entry's place, flag or hearing changed.
  void relist(std::uint32_t slot);
  // Whether two colliders pair as they did at the last step: both kept their volumes and flags, and no body
  // changed that could part them.
  bool contactStayed(std::uint32_t first, std::uint32_t second, std::uint64_t step) const;
  // Fills found_ with the contacts of the pairs that did not stay, sorted.
  void findContacts(std::uint64_t step);
  void announce(const Ref<Collider>& first, const Ref<Collider>& second, bool enter);

  std::vector<Entry> entries_;
  std::vector<Tree> trees_;  // of each slot
  std::vector<std::uint32_t> freeSlots_;
  // Slots too large for the grid, met by every search.
  std::vector<std::uint32_t> everywhere_;
  // The slots of the placed triggers, and of the placed heard colliders that are not triggers, in slot order.
  // A trigger that nobody hears looks for the latter only, and not at all while there are none.
  std::vector<std::uint32_t> triggers_;
  std::vector<std::uint32_t> heardSolids_;
  // Slots whose hearing may have changed since the last step.
  std::vector<std::uint32_t> recheck_;
  CellGrid grid_;
  std::uint32_t mark_ = 0;
  std::uint64_t steps_ = 0;        // trigger steps so far
  // The roots of the bodies that came or went since the last step.
  std::vector<const Transform*> bodyRootsChanged_;
  std::vector<Contact> contacts_;  // sorted
  // Scratch buffers of the trigger step, kept for their capacity.
  std::vector<Contact> found_;
  std::vector<Contact> merged_;
  std::vector<std::uint32_t> touchedBefore_;
};

}  // namespace engine
