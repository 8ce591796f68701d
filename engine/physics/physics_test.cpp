/*
 * Exercises ray casts and trigger events by building small scenes and comparing hits and event
 * lines with values worked out by hand. A test makes a fresh engine, or one per table row where
 * the row changes the scene. Most ray tests look along +z from near the origin, so the expected
 * distance is the target's z less its half extent. A pose given before a collider is added or
 * reshaped counts at once; a later move shows only after syncTransforms() or engine.advance(). The
 * trigger tests share a fixture whose listeners write to one journal, and step() returns the lines
 * of a single advance.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;  // one physics step
constexpr float kNoLimit = std::numeric_limits<float>::infinity();
const glm::vec3 kForward(0, 0, 1);

void expectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The position is in world space even under a parent, since it is set after the parent is
// attached. A child made at z 20 under a parent at z 10 thus keeps a local offset of 10, which the
// tests that move, scale or turn a parent count on.
GameObject& makeObject(Engine& engine, const std::string& name, const glm::vec3& position,
                       GameObject* parent = nullptr) {
  GameObject& made = engine.createObject(name, parent ? &parent->transform() : nullptr);
  made.transform().setPosition(position);
  return made;
}

// Setting the size makes the collider read its object's pose again, so tests that place the object
// first can cast without a sync. The default size of 2 puts each face 1 from the centre.
Collider& box(GameObject& object, const glm::vec3& size = glm::vec3(2)) {
  auto& collider = object.addComponent<BoxCollider>();
  collider.setSize(size);
  return collider;
}

Collider& sphere(GameObject& object, float radius = 1.0f, const glm::vec3& center = {}) {
  auto& collider = object.addComponent<SphereCollider>();
  collider.setRadius(radius);
  collider.setCenter(center);
  return collider;
}

// The height of 4 includes both caps: the tips lie 2 from the centre and the straight part ends at
// 1.5, where the cap's centre is. Axis 1 stands the capsule along y and axis 2 lays it along z.
Collider& capsule(GameObject& object, int axis) {
  auto& collider = object.addComponent<CapsuleCollider>();
  collider.setRadius(0.5f);
  collider.setHeight(4);
  collider.setAxis(axis);
  return collider;
}

// A 2 × 2 square in the xy plane whose front looks down -z.
Collider& quad(GameObject& object) {
  auto& collider = object.addComponent<MeshCollider>();
  // The index order decides the front. For corners 0, 2, 1 the edges (2, 2, 0) and (2, 0, 0) have
  // a cross product along -z, and 0, 3, 2 agrees. Swapping two indices would turn a triangle's
  // front to +z and break the front and back face cases. The two triangles share the diagonal x =
  // y.
  collider.setMesh({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 2, 1, 0, 3, 2});
  return collider;
}

// Shapes for the tables below, each centred on its object.
Collider& cube(GameObject& o) { return box(o); }
Collider& slab(GameObject& o) { return box(o, {4, 1, 2}); }
Collider& unitCube(GameObject& o) { return box(o, glm::vec3(1)); }
Collider& ball(GameObject& o) { return sphere(o); }
Collider& offCentreBall(GameObject& o) { return sphere(o, 1.5f, {0, 0, 1}); }
Collider& lyingCapsule(GameObject& o) { return capsule(o, 2); }
Collider& standingCapsule(GameObject& o) { return capsule(o, 1); }

using Shape = Collider& (*)(GameObject&);

// Runs every shape through both queries. The pose is set before the shape is made, and the ray
// must report the same surface from raycast() and raycastAll().
TEST(Raycast, MeetsEachShapeWhereItsSurfaceIs) {
  struct Case {
    const char* name;
    Shape make;
    glm::vec3 eulerDegrees;
    glm::vec3 scale;
    glm::vec3 origin;
    glm::vec3 direction;
    float distance;
    glm::vec3 normal;
  };
  const glm::vec3 one(1);
  // The target stands at z 10. The turned slab has its 4-long side along z, so it begins at 10 - 2
  // = 8. The stretched sphere takes its largest scale as a uniform one: 10 - 3 = 7. At y 1.8 the
  // ray passes 0.3 above the cap's centre, so it meets the cap 0.4 before the axis, at 9.6, with
  // normal (0, 0.3 / 0.5, -0.4 / 0.5). The mirrored mesh keeps its front towards -z although the
  // scale reverses its winding. The plain mesh is met right on the diagonal its triangles share.
  const Case cases[] = {
      {"box", cube, {}, one, {}, kForward, 9, {0, 0, -1}},
      {"box from above", cube, {}, one, {0, 5, 10}, {0, -1, 0}, 4, {0, 1, 0}},
      {"box from its face", cube, {}, one, {0, 0, 9}, kForward, 0, {0, 0, -1}},
      {"turned box", slab, {0, 90, 0}, one, {}, kForward, 8, {0, 0, -1}},
      {"scaled box", unitCube, {}, {2, 2, 2}, {}, kForward, 9, {0, 0, -1}},
      {"sphere off centre", offCentreBall, {}, one, {}, kForward, 9.5f, {0, 0, -1}},
      {"stretched sphere", ball, {}, {1, 3, 1}, {}, kForward, 7, {0, 0, -1}},
      {"capsule end on", lyingCapsule, {}, one, {}, kForward, 8, {0, 0, -1}},
      {"capsule side", standingCapsule, {}, one, {0, 1, 0}, kForward, 9.5f, {0, 0, -1}},
      {"capsule cap", standingCapsule, {}, one, {0, 1.8f, 0}, kForward, 9.6f, {0, 0.6f, -0.8f}},
      {"mesh front", quad, {}, one, {0.5f, 0.5f, 0}, kForward, 10, {0, 0, -1}},
      {"mirrored mesh", quad, {}, {-1, 1, 1}, {0.5f, 0.5f, 0}, kForward, 10, {0, 0, -1}},
      {"turned mesh", quad, {0, 180, 0}, one, {0.5f, 0.5f, 20}, -kForward, 10, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    GameObject& target = makeObject(engine, c.name, {0, 0, 10});
    target.transform().setEulerAngles(c.eulerDegrees);
    target.transform().setLocalScale(c.scale);
    Collider& collider = c.make(target);
    engine.physics().syncTransforms();

    RaycastHit hit;
    ASSERT_TRUE(engine.physics().raycast(c.origin, c.direction, hit));
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    // Holds because every direction in the table has unit length.
    expectNear(hit.point, c.origin + c.direction * c.distance);
    expectNear(hit.normal, c.normal);
    EXPECT_EQ(hit.collider, &collider);
    EXPECT_EQ(hit.object, &target);

    const std::vector<RaycastHit> all = engine.physics().raycastAll(c.origin, c.direction);
    // One hit per collider, even for the mesh ray that runs through the edge of two triangles.
    ASSERT_EQ(all.size(), 1u);
    // Compared exactly: both queries have to arrive at the very same float for one surface.
    EXPECT_EQ(all[0].distance, hit.distance);
  }
}

TEST(Raycast, MissesWhatItStartsInsideOrSeesFromBehind) {
  struct Case {
    const char* name;
    Shape make;
    glm::vec3 origin;
    glm::vec3 direction;
  };
  // The first three origins lie within the volume, for example z 8.5 in a capsule that spans 8 to
  // 12, and the far wall ahead of them must not count as a hit either. The last ray comes from z
  // 20 and meets the square at 10 from the side its front does not face.
  const Case cases[] = {
      {"inside a box", cube, {0, 0, 10.5f}, kForward},
      {"inside a sphere", ball, {0, 0, 9.5f}, kForward},
      {"inside a capsule", lyingCapsule, {0, 0, 8.5f}, kForward},
      {"box behind", cube, {}, -kForward},
      {"mesh back face", quad, {0.5f, 0.5f, 20}, -kForward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    c.make(makeObject(engine, c.name, {0, 0, 10}));
    RaycastHit hit;
    EXPECT_FALSE(engine.physics().raycast(c.origin, c.direction, hit));
    EXPECT_TRUE(engine.physics().raycastAll(c.origin, c.direction).empty());
  }
}

TEST(Raycast, ReachesAsFarAsItsLength) {
  Engine engine;
  box(makeObject(engine, "wall", {0, 0, 6}));  // front face at 5
  struct Case {
    float maxDistance;
    glm::vec3 direction;
    bool hits;
  };
  // The limit is in world units whatever the direction's length: (0, 0, 7) with 5.01 still reaches
  // the face at 5. Zero, negative and NaN lengths and a zero direction must yield no hit from
  // either query.
  const Case cases[] = {
      {5.01f, kForward, true}, {4.99f, kForward, false},         {kNoLimit, kForward, true}, {0, kForward, false},
      {-1, kForward, false},   {std::nanf(""), kForward, false}, {5.01f, {0, 0, 7}, true},   {5.01f, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.maxDistance << ", direction z " << c.direction.z);
    RaycastHit hit;
    EXPECT_EQ(engine.physics().raycast({}, c.direction, hit, c.maxDistance), c.hits);
    if (c.hits) {
      EXPECT_NEAR(hit.distance, 5, 1e-5f);
    }
    EXPECT_EQ(engine.physics().raycastAll({}, c.direction, c.maxDistance).size(), c.hits ? 1u : 0u);
  }
}

// The scene is created almost in reverse of the expected order, so creation order alone cannot
// pass. Only the two boxes tie, both with their face at 4, and there the one created first wins.
// The last box holds the origin and must be left out.
TEST(Raycast, AllHitsComeNearestFirstWithTiesInCreationOrder) {
  Engine engine;
  Collider& mesh = quad(makeObject(engine, "mesh", {0, 0, 20}));
  Collider& capsuleHit = capsule(makeObject(engine, "capsule", {0, 0, 15}), 1);
  Collider& trigger = sphere(makeObject(engine, "trigger", {0, 0, 10}));
  trigger.setTrigger(true);
  Collider& first = box(makeObject(engine, "first", {0, 0, 5}));
  Collider& twin = box(makeObject(engine, "twin", {0, 0, 5}));
  box(makeObject(engine, "around the origin", {}));

  // At this offset the trigger is met at about 9.07, where its surface curves away, and the
  // capsule at 15 - 0.4 = 14.6; the order stays the same as on the centre line.
  const glm::vec3 origin(0.3f, 0.2f, 0);  // off the mesh's diagonal and every centre line
  const std::vector<RaycastHit> hits = engine.physics().raycastAll(origin, kForward, 30);
  std::vector<Collider*> order;
  for (const RaycastHit& hit : hits) order.push_back(hit.collider);
  EXPECT_EQ(order, (std::vector<Collider*>{&first, &twin, &trigger, &capsuleHit, &mesh}));

  RaycastHit nearest;
  // The single-hit query has to settle the tie as the sorted list does.
  ASSERT_TRUE(engine.physics().raycast(origin, kForward, nearest, 30));
  EXPECT_EQ(nearest.collider, &first);
}

TEST(Raycast, FindsCollidersAcrossTheMap) {
  Engine engine;
  GameObject& floor = makeObject(engine, "floor", {0, -0.5f, 0});
  box(floor, {1000, 1, 1000});  // too big for the grid's cells
  box(makeObject(engine, "far", {0, 1, 400}));
  box(makeObject(engine, "west", {-300, 1, -5}));
  sphere(makeObject(engine, "high", {40, 120.5f, 40}), 3);
  struct Case {
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
    const char* hit;
    float distance;
  };
  // The floor's top is at y 0, so the drop from 300 measures 300. The far box begins at 399, just
  // past the limit of 398 in the third row. The last ray is not of unit length and crosses cells
  // on all three axes: after 40 times (1, 3, 1) it is at the ball's centre, so it meets the
  // surface 3 short of sqrt(11) * 40.
  const Case cases[] = {
      {{0, 300, 0}, {0, -1, 0}, kNoLimit, "floor", 300},
      {{0, 1, 0}, kForward, kNoLimit, "far", 399},
      {{0, 1, 0}, kForward, 398, nullptr, 0},
      {{0, 1, -5}, {-1, 0, 0}, 500, "west", 299},
      {{0, 0.5f, 0}, {1, 3, 1}, kNoLimit, "high", std::sqrt(11.0f) * 40 - 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hit ? c.hit : "nothing");
    RaycastHit hit;
    ASSERT_EQ(engine.physics().raycast(c.origin, c.direction, hit, c.maxDistance), c.hit != nullptr);
    if (c.hit) {
      EXPECT_EQ(hit.object->name(), c.hit);
      // Looser than elsewhere because distances of some hundreds leave a float fewer digits after
      // the point.
      EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
  }
}

// Twelve colliders in one grid cell: more than a cell holds in its table entry, so some live in its overflow.
TEST(Raycast, FindsEveryColliderOfACrowdedCellAsTheyComeAndGo) {
  Engine engine;
  std::vector<Collider*> crowd;
  // The boxes are 0.2 wide and 0.6 apart, so they never touch. The last one is centred at z 7.1
  // and ends at 7.2, within the cast length of 7.5 used below.
  for (int i = 0; i < 12; ++i)
    crowd.push_back(&box(makeObject(engine, std::to_string(i), {0.5f, 0.5f, 0.5f + 0.6f * i}), glm::vec3(0.2f)));
  const auto names = [&] {
    std::string seen;
    for (const RaycastHit& hit : engine.physics().raycastAll({0.5f, 0.5f, 0}, kForward, 7.5f))
      seen += hit.object->name() + " ";
    return seen;
  };
  EXPECT_EQ(names(), "0 1 2 3 4 5 6 7 8 9 10 11 ");
  for (int i : {0, 3, 9, 11}) crowd[i]->setEnabled(false);
  EXPECT_EQ(names(), "1 2 4 5 6 7 8 10 ");
  // Enabled again out of order, so that the list shows nearness and not the order of registration.
  // Boxes 3 and 11 stay off.
  for (int i : {9, 0}) crowd[i]->setEnabled(true);
  EXPECT_EQ(names(), "0 1 2 4 5 6 7 8 9 10 ");
}

TEST(Raycast, KeepsToTheMaskedLayers) {
  Engine engine;
  GameObject& near = makeObject(engine, "near", {0, 0, 5});
  near.setLayer(2);
  box(near);
  GameObject& far = makeObject(engine, "far", {0, 0, 10});
  far.setLayer(3);
  box(far);
  struct Case {
    std::uint32_t mask;
    const GameObject* nearest;
    std::size_t all;
  };
  const Case cases[] = {
      {kAllLayers, &near, 2}, {layerBit(2) | layerBit(3), &near, 2}, {layerBit(3), &far, 1}, {layerBit(4), nullptr, 0},
      {0, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask);
    RaycastHit hit;
    // ASSERT, since the object pointer read next means something only after a hit.
    ASSERT_EQ(engine.physics().raycast({}, kForward, hit, kNoLimit, c.mask), c.nearest != nullptr);
    if (c.nearest) {
      EXPECT_EQ(hit.object, c.nearest);
    }
    EXPECT_EQ(engine.physics().raycastAll({}, kForward, kNoLimit, c.mask).size(), c.all);
  }
  // The near box now answers to bit 3 and no longer to bit 2. The next two casts check both, as an
  // entry updated only in part could pass one of them.
  near.setLayer(3);  // counts at once, with no sync
  RaycastHit hit;
  ASSERT_TRUE(engine.physics().raycast({}, kForward, hit, kNoLimit, layerBit(3)));
  EXPECT_EQ(hit.object, &near);
  EXPECT_FALSE(engine.physics().raycast({}, kForward, hit, kNoLimit, layerBit(2)));
  far.setLayer(67);  // no layer bit, though its low bits read 3: no mask takes it
  EXPECT_EQ(engine.physics().raycastAll({}, kForward, kNoLimit, kAllLayers).size(), 1u);
  EXPECT_EQ(engine.physics().raycastAll({}, kForward, kNoLimit, layerBit(3)).size(), 1u);
}

TEST(Raycast, IgnoresCollidersThatTakeNoPart) {
  struct Case {
    const char* name;
    std::function<void(Engine&, GameObject& parent, GameObject& object, Collider&)> change;
    bool hits;
  };
  const Case cases[] = {
      {"disabled", [](Engine&, GameObject&, GameObject&, Collider& c) { c.setEnabled(false); }, false},
      {"enabled again",
       [](Engine&, GameObject&, GameObject&, Collider& c) {
         c.setEnabled(false);
         c.setEnabled(true);
       },
       true},
      {"inactive object", [](Engine&, GameObject&, GameObject& o, Collider&) { o.setActive(false); }, false},
      {"inactive parent", [](Engine&, GameObject& p, GameObject&, Collider&) { p.setActive(false); }, false},
      {"destroyed",
       [](Engine& e, GameObject&, GameObject& o, Collider&) {
         // destroy() only marks the object; it goes at the end of the frame that advance() runs,
         // so the cast has to come after it.
         e.destroy(o);
         e.advance(kStep);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    GameObject& parent = makeObject(engine, "parent", {});
    GameObject& object = makeObject(engine, "object", {0, 0, 10}, &parent);
    // The box is an argument, so it exists and takes part before the change runs. The position is
    // set beforehand too, which leaves the change as the one reason a cast can miss.
    c.change(engine, parent, object, box(object));
    RaycastHit hit;
    EXPECT_EQ(engine.physics().raycast({}, kForward, hit), c.hits);
  }
}

TEST(Raycast, CollidersInATemplateWaitForTheirCopies) {
  Engine engine;
  Template car("car");
  box(car.root());
  // A template's collider must not register with the engine, or casts would meet the prototype
  // itself. Only the instance made below takes part, at the pose passed to instantiate().
  EXPECT_EQ(engine.physics().colliderCount(), 0u);

  engine.instantiate(car.root(), {0, 0, 10}, glm::quat(1, 0, 0, 0));
  RaycastHit hit;
  ASSERT_TRUE(engine.physics().raycast({}, kForward, hit));
  EXPECT_EQ(hit.object->name(), "car");
}

TEST(Raycast, ReportsTheNearestEnabledBody) {
  // Three nested objects share one position with the box on the innermost. The hit's collider is
  // the box in each row, while the hit's object is the closest ancestor with an enabled body, or
  // the box's own object without one. A disabled body is passed over, so the search goes on to the
  // root.
  struct Case {
    const char* name;
    bool rootBody;
    bool middleBody;
    bool middleEnabled;
    const char* reported;
  };
  const Case cases[] = {
      {"no body", false, false, true, "collider"},
      {"body at the root", true, false, true, "root"},
      {"nearer body", true, true, true, "middle"},
      {"nearer body disabled", true, true, false, "root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    GameObject& root = makeObject(engine, "root", {0, 0, 10});
    GameObject& middle = root.createChild("middle");
    GameObject& holder = middle.createChild("collider");
    if (c.rootBody) root.addComponent<PhysicsBody>();
    if (c.middleBody) middle.addComponent<PhysicsBody>().setEnabled(c.middleEnabled);
    Collider& collider = box(holder);
    RaycastHit hit;
    ASSERT_TRUE(engine.physics().raycast({}, kForward, hit));
    EXPECT_EQ(hit.collider, &collider);
    EXPECT_EQ(hit.object->name(), c.reported);
  }
}

TEST(Raycast, SeesAMovedColliderOnceSynced) {
  Engine engine;
  GameObject& car = makeObject(engine, "car", {0, 0, 10});
  box(car);
  // Returns -1 for a miss, which no real distance can equal, so a failed cast shows up as a wrong
  // number.
  const auto distance = [&] {
    RaycastHit hit;
    return engine.physics().raycast({}, kForward, hit) ? hit.distance : -1.0f;
  };
  car.transform().setPosition({0, 0, 20});
  EXPECT_FLOAT_EQ(distance(), 9);  // the last synced pose
  engine.physics().syncTransforms();
  EXPECT_FLOAT_EQ(distance(), 19);

  car.transform().setPosition({0, 0, 100});
  // A step syncs by itself, so no explicit call is needed here: 100 - 1 = 99.
  engine.advance(kStep);
  EXPECT_FLOAT_EQ(distance(), 99);
}

TEST(Raycast, SeesABoxThatMovesWithoutTurningOrChangesItsShape) {
  Engine engine;
  GameObject& car = makeObject(engine, "car", {0, 0, 10});
  auto& body = static_cast<BoxCollider&>(box(car));
  const auto distance = [&] {
    RaycastHit hit;
    return engine.physics().raycast({}, kForward, hit) ? hit.distance : -1.0f;
  };
  car.transform().setPosition({0, 0, 20});
  engine.advance(kStep);
  EXPECT_FLOAT_EQ(distance(), 19);
  // The shape setters sync at once, so no step comes before the next cast. With a half length of 3
  // the face is at 20 - 3 = 17, and the shifted centre then brings it to 18 - 3 = 15.
  body.setSize({2, 2, 6});
  EXPECT_FLOAT_EQ(distance(), 17);
  body.setCenter({0, 0, -2});
  EXPECT_FLOAT_EQ(distance(), 15);
  // The size and centre set before must survive a plain move: the centre is at 30 - 2 = 28, so the
  // box spans z 25 to 31.
  car.transform().setPosition({0, 0, 30});
  engine.advance(kStep);
  EXPECT_FLOAT_EQ(distance(), 25);
  EXPECT_EQ(body.bounds().min, glm::vec3(-1, -1, 25));
  EXPECT_EQ(body.bounds().max, glm::vec3(1, 1, 31));
  // Turned a quarter round, the long side lies across the ray and the centre 2 to its left.
  car.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  engine.advance(kStep);
  // The box now spans x from -5 to 1, which still covers the ray at x 0, and its half depth along
  // z is 1: 30 - 1 = 29. The turn is not exact in floats, hence the tolerance.
  EXPECT_NEAR(distance(), 29, 1e-4f);
  body.setEnabled(false);  // takes no part, so has no bounds
  EXPECT_FALSE(body.bounds().valid());
}

// How far ahead of the origin a forward ray meets a collider after one more step; -1 when it meets none.
float distanceAfterAStep(Engine& engine) {
  // The step comes first because it is what makes the engine read moved transforms again.
  engine.advance(kStep);
  RaycastHit hit;
  return engine.physics().raycast({}, kForward, hit) ? hit.distance : -1.0f;
}

TEST(Raycast, SeesAColliderMovedByAnAncestorOrANewParentAfterAStep) {
  Engine engine;
  GameObject& grand = makeObject(engine, "grand", {0, 0, 10});
  GameObject& parent = makeObject(engine, "parent", {0, 0, 10}, &grand);
  GameObject& child = makeObject(engine, "child", {0, 0, 20}, &parent);
  box(child);
  GameObject& elsewhere = makeObject(engine, "elsewhere", {0, 0, 50});
  const auto distance = [&] { return distanceAfterAStep(engine); };
  EXPECT_FLOAT_EQ(distance(), 19);
  // Only the grandparent is written to; the collider's own local values do not change. The sync
  // has to notice the move from the top of the tree: the child goes to 40 and its face to 39.
  grand.transform().setPosition({0, 0, 30});
  EXPECT_FLOAT_EQ(distance(), 39);
  // The local offset of 10 doubles, so the child is centred at 30 + 20 = 50, and its half size of
  // 2 puts the face at 48.
  parent.transform().setLocalScale(glm::vec3(2));  // the child 20 ahead of it, twice the size
  EXPECT_FLOAT_EQ(distance(), 48);
  grand.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  EXPECT_FLOAT_EQ(distance(), -1);  // turned off the ray
  // With false the child keeps its local offset of 10 and takes the new parent's pose, giving 50 +
  // 10 - 1 = 59. The next move checks that it follows its new root.
  child.transform().setParent(&elsewhere.transform(), false);
  EXPECT_FLOAT_EQ(distance(), 59);
  elsewhere.transform().translate({0, 0, 10});
  EXPECT_FLOAT_EQ(distance(), 69);
}

// Runs its action once, in the frame phase: after that frame's physics step, before its destructions.
class FrameAction : public ComponentOf<FrameAction> {
 public:
  std::function<void()> action;
  void onFrame() override {
    // The member is emptied before the call, so later frames find nothing to run.
    if (action) std::exchange(action, nullptr)();
  }
};

// The collider changes trees and its old root is destroyed within one frame, after that frame's
// sync. The next sync must find the new root without reading the old one.
TEST(Raycast, FollowsAColliderWhoseOldTreeIsGoneBeforeTheNextStep) {
  Engine engine;
  GameObject& old = makeObject(engine, "old", {0, 0, 10});
  GameObject& child = makeObject(engine, "child", {0, 0, 10}, &old);
  box(child);
  GameObject& next = makeObject(engine, "next", {0, 0, 40});
  const auto distance = [&] { return distanceAfterAStep(engine); };
  EXPECT_FLOAT_EQ(distance(), 9);
  next.addComponent<FrameAction>().action = [&] {
    // Reparented before the destroy, so that the child does not go with the old tree. Its local
    // offset is zero, which puts it at z 40.
    child.transform().setParent(&next.transform(), false);
    engine.destroy(old);
  };
  EXPECT_FLOAT_EQ(distance(), 9);  // moved and destroyed after this frame's step
  EXPECT_FLOAT_EQ(distance(), 39);
  next.transform().translate({0, 0, 10});
  EXPECT_FLOAT_EQ(distance(), 49);
}

// Writes "<object>: enter|exit <other collider's object>" for every trigger event it hears.
class Listener : public ComponentOf<Listener> {
 public:
  explicit Listener(std::vector<std::string>* journal = nullptr) : journal_(journal) {}
  void onTriggerEnter(Collider& other) override { note("enter", other); }
  void onTriggerExit(Collider& other) override { note("exit", other); }

 private:
  // Names the other collider's own object, not its body's object. That is why the expected lines
  // say "enter body" and not "enter car".
  void note(const char* what, Collider& other) {
    journal_->push_back(gameObject().name() + ": " + what + " " + other.gameObject().name());
  }
  std::vector<std::string>* journal_;
};

class Triggers : public testing::Test {
 protected:
  // The zone reaches 2 from the origin and the ball has radius 1. The zone's box is made before
  // the ball, so the zone's line comes first in their events. The car has no collider; it hears
  // through its body on behalf of the ball below it.
  Triggers() {
    zone.addComponent<Listener>(&journal);
    box(zone, glm::vec3(4)).setTrigger(true);
    car.addComponent<PhysicsBody>();
    car.addComponent<Listener>(&journal);
    body.addComponent<Listener>(&journal);
    sphere(body);
  }
  std::vector<std::string> step() {
    // Clears what was written since the last step, such as exits that disabling a collider
    // delivers at once. Handing the lines over leaves the journal empty, so a test can also read
    // it directly between steps.
    journal.clear();
    engine.advance(kStep);
    return std::exchange(journal, {});
  }
  using Lines = std::vector<std::string>;

  // The order of these members matters: the objects are created in the engine by their
  // initialisers, and body needs car as its parent.
  Engine engine;
  std::vector<std::string> journal;
  GameObject& zone = makeObject(engine, "zone", {});
  GameObject& car = makeObject(engine, "car", {10, 0, 0});
  GameObject& body = makeObject(engine, "body", {10, 0, 0}, &car);
};

TEST_F(Triggers, ReportEnterAndExitOnceToBothSidesAndTheBody) {
  EXPECT_EQ(step(), Lines{});
  car.transform().setPosition({2.9f, 0, 0});  // the ball reaches 1.9, the zone 2
  EXPECT_EQ(step(), (Lines{"zone: enter body", "body: enter zone", "car: enter zone"}));
  EXPECT_EQ(step(), Lines{});
  // The ball now reaches 2.1, just clear of the zone, so the pair ends.
  car.transform().setPosition({3.1f, 0, 0});
  EXPECT_EQ(step(), (Lines{"zone: exit body", "body: exit zone", "car: exit zone"}));
  EXPECT_EQ(step(), Lines{});
}

TEST_F(Triggers, ReportExitWhenAColliderLeaves) {
  car.transform().setPosition({2, 0, 0});
  step();
  Collider& ball = *body.getComponent<Collider>();
  ball.setEnabled(false);
  // Read with no step in between: a collider that leaves delivers its exits at once. The following
  // step must not repeat them.
  EXPECT_EQ(journal, (Lines{"zone: exit body", "body: exit zone", "car: exit zone"}));
  EXPECT_EQ(step(), Lines{});

  ball.setEnabled(true);
  EXPECT_EQ(step(), (Lines{"zone: enter body", "body: enter zone", "car: enter zone"}));
  car.setActive(false);
  EXPECT_EQ(journal, Lines{"zone: exit body"});  // an inactive object hears nothing
  car.setActive(true);
  // Brings the pair back, so that destroying the car has an exit to deliver.
  step();

  engine.destroy(car);
  EXPECT_EQ(step(), Lines{"zone: exit body"});
  EXPECT_EQ(step(), Lines{});
}

TEST_F(Triggers, PairTwoTriggersOnceAndNeverPartsOfOneBody) {
  GameObject& bumper = makeObject(engine, "bumper", {10, 0, 1}, &car);
  sphere(bumper).setTrigger(true);  // overlaps the car's own ball
  GameObject& other = makeObject(engine, "other", {10, 0, 2.5f});
  other.addComponent<Listener>(&journal);
  sphere(other).setTrigger(true);
  // The other sphere is 1.5 from the bumper and 2.5 from the ball, with radii adding up to 2, so
  // it overlaps the bumper only. Both are triggers, yet each side hears a single enter. The bumper
  // has no listener of its own; the car hears for it.
  EXPECT_EQ(step(), (Lines{"car: enter other", "other: enter bumper"}));
}

TEST_F(Triggers, FollowTheTriggerFlagOfAStillCollider) {
  GameObject& plain = makeObject(engine, "plain", {10, 0, 1});
  plain.addComponent<Listener>(&journal);
  Collider& collider = sphere(plain);  // overlaps the car's ball, neither a trigger
  EXPECT_EQ(step(), Lines{});
  // Nothing moves in this test. The flag alone has to make the step look at the pair again, and
  // clearing it has to end the pair.
  collider.setTrigger(true);
  EXPECT_EQ(step(), (Lines{"body: enter plain", "car: enter plain", "plain: enter body"}));
  EXPECT_EQ(step(), Lines{});
  collider.setTrigger(false);
  EXPECT_EQ(step(), (Lines{"body: exit plain", "car: exit plain", "plain: exit body"}));
  EXPECT_EQ(step(), Lines{});
}

TEST_F(Triggers, KeepAStillPairUntilAShapeChangesOrASideLeaves) {
  car.transform().setPosition({2.9f, 0, 0});
  EXPECT_EQ(step(), (Lines{"zone: enter body", "body: enter zone", "car: enter zone"}));
  EXPECT_EQ(step(), Lines{});
  auto& ball = *body.getComponent<SphereCollider>();
  // The car stays where it is, so a pair kept because its sides held still must also be dropped
  // when a shape changes.
  ball.setRadius(0.5f);  // now reaches 2.4, short of the zone
  EXPECT_EQ(step(), (Lines{"zone: exit body", "body: exit zone", "car: exit zone"}));
  EXPECT_EQ(step(), Lines{});
  ball.setRadius(1);
  EXPECT_EQ(step(), (Lines{"zone: enter body", "body: enter zone", "car: enter zone"}));
  zone.getComponent<Collider>()->setEnabled(false);
  EXPECT_EQ(journal, (Lines{"zone: exit body", "body: exit zone", "car: exit zone"}));
  EXPECT_EQ(step(), Lines{});
}

TEST_F(Triggers, PairPartsOfOneCarOnceNoBodyHoldsBoth) {
  GameObject& bumper = makeObject(engine, "bumper", {10, 0, 1}, &car);
  bumper.addComponent<Listener>(&journal);
  sphere(bumper).setTrigger(true);  // overlaps the car's own ball
  EXPECT_EQ(step(), Lines{});
  auto& carBody = *car.getComponent<PhysicsBody>();
  // With the body off, the two parts belong to no common body and pair. The car hears nothing,
  // since it is no longer the body object of either.
  carBody.setEnabled(false);
  EXPECT_EQ(step(), (Lines{"body: enter bumper", "bumper: enter body"}));
  carBody.setEnabled(true);
  // Exits go to whoever hears now: the car gets one for each side although it was told of neither
  // enter.
  EXPECT_EQ(step(), (Lines{"body: exit bumper", "car: exit bumper", "bumper: exit body", "car: exit body"}));
  body.addComponent<PhysicsBody>();  // the ball's own body, nearer than the car's
  // Body is now both the ball's object and its body object, and its listener still hears the enter
  // only once. The car keeps hearing for the bumper.
  EXPECT_EQ(step(), (Lines{"body: enter bumper", "bumper: enter body", "car: enter body"}));
}

// A pair counts once a component on either side hears it: through the collider's object or its body.
TEST_F(Triggers, FindThePairsSomeoneHearsAsListenersAndBodiesCome) {
  GameObject& silent = makeObject(engine, "silent", {10, 0, 0});
  box(silent, glm::vec3(4)).setTrigger(true);  // holds the car's ball
  GameObject& rig = makeObject(engine, "rig", {10, 0, -1.5f});
  rig.addComponent<Listener>(&journal);
  sphere(makeObject(engine, "stone", {10, 0, -1.5f}, &rig), 0.2f);  // heard once rig is its body
  sphere(makeObject(engine, "pebble", {11.5f, 0, 0}), 0.2f);        // nobody hears it
  // The big trigger also holds the stone and the pebble, but nobody hears those pairs yet. The
  // rig's listener does not count while the rig has no body.
  EXPECT_EQ(step(), (Lines{"body: enter silent", "car: enter silent"}));

  GameObject& sensor = makeObject(engine, "sensor", {10, 0, 2.5f});
  sensor.addComponent<Listener>(&journal);
  sphere(sensor).setTrigger(true);  // a later trigger than the silent one
  EXPECT_EQ(step(), Lines{"sensor: enter silent"});

  rig.addComponent<PhysicsBody>();
  EXPECT_EQ(step(), Lines{"rig: enter silent"});

  silent.addComponent<Listener>(&journal);
  // The pairs with the ball, the stone and the sensor were found in earlier steps, so the new
  // listener gets no enter for them. Only the pebble's pair is new.
  EXPECT_EQ(step(), Lines{"silent: enter pebble"});
  EXPECT_EQ(step(), Lines{});
}

TEST_F(Triggers, PairOnlyWhereEachSideTakesTheOthersLayer) {
  car.transform().setPosition({2.9f, 0, 0});  // the ball reaches into the zone
  body.setLayer(3);
  // The zone takes layer 4 only, so a ball on layer 3 does not pair despite the overlap. The later
  // steps change one side at a time to show that both must agree.
  zone.getComponent<Collider>()->setContactLayers(layerBit(4));
  EXPECT_EQ(step(), Lines{});
  body.setLayer(4);
  EXPECT_EQ(step(), (Lines{"zone: enter body", "body: enter zone", "car: enter zone"}));
  body.getComponent<Collider>()->setContactLayers(layerBit(5));  // not the zone's layer
  EXPECT_EQ(step(), (Lines{"zone: exit body", "body: exit zone", "car: exit zone"}));
}

TEST_F(Triggers, NeverPairCollidersOfOneObjectWithoutABody) {
  // The zone has a listener and a trigger, so a pair would show in the journal. Without a body,
  // the shared object itself keeps its colliders apart.
  sphere(zone);  // inside the zone's own trigger
  EXPECT_EQ(step(), Lines{});
}

}  // namespace
}  // namespace engine
