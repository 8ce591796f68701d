#include "game/levels/level_visuals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/maths.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/renderers.h"
#include "engine/spline/spline.h"
#include "game/junctions/cross_walk.h"
#include "game/junctions/junction.h"
#include "game/junctions/traffic_light.h"
#include "game/levels/grove.h"
#include "game/presentation/spinner.h"
#include "game/roads/junction_point.h"
#include "game/roads/road.h"
#include "game/roads/spawn_point_name.h"

namespace jamless {

namespace {

// Two lanes with room for the cars' bodies and a kerb.
constexpr float kRoadWidth = 9;
// Flat layers stand from the ground to these heights; their tops lie far enough apart that the depth buffer keeps
// them apart from the overview height.
constexpr float kRoadTop = 0.05f;
constexpr float kJunctionTop = 0.1f;
constexpr float kLineTop = 0.15f;
constexpr float kMarkingTop = 0.2f;
// Centre-line dashes, kept clear of the junction box and the spawn point at a road's ends.
constexpr float kLineWidth = 0.4f;
constexpr float kDashLength = 3;
constexpr float kDashGap = 3;
constexpr float kLineClear = kRoadWidth / 2 + 1;
// The cosine of the smallest turn between road pieces that needs a joint.
constexpr float kStraight = 0.9999f;
// A roof inset from the walls, so that a block reads as a building from straight above.
constexpr float kRoofInset = 1.5f;
constexpr float kRoofRise = 0.4f;
constexpr float kSpawnDiameter = 12;
constexpr float kSpawnHoleDiameter = 7;
// A light: post and head on the kerb, the lamp facing up on the head; the site marker before it is placed.
constexpr float kPostHeight = 5;
constexpr float kHeadSize = 3.2f;
constexpr float kLampSize = 3;
constexpr glm::vec3 kLightSiteSize{1.6f, 1.2f, 1.6f};
// Stripes across the road, and the tap marker over them while the build tool offers the site.
constexpr float kCrossingDepth = 4;
constexpr float kBridgeDeck = 0.6f;
constexpr float kBridgeWidth = 3;
constexpr float kHintHeight = 9;
constexpr float kHintSize = 1.8f;
constexpr float kHintSpin = 120;  // degrees a second

// A few trees stand on a loose grid of this many steps across the floor, on open ground well clear of everything a
// level is played on; about half the grid's open points grow one.
constexpr float kTreeSteps = 8;
constexpr float kTreeClearance = 10;
constexpr float kTreeHeight = 8;

const glm::quat kNoTurn{1, 0, 0, 0};
// Sprites are drawn on their x-y plane; this lays them on the ground, facing up.
const glm::quat kFaceUp = engine::eulerToQuat({90, 0, 0});

struct Looks {
  engine::MaterialRef floor = engine::makeMaterial("floor", engine::srgb(0xa3c794));
  engine::MaterialRef road = engine::makeMaterial("road", engine::srgb(0x50555d));
  engine::MaterialRef junction = engine::makeMaterial("junction", engine::srgb(0x42464d));
  engine::MaterialRef line = engine::makeMaterial("road_line", engine::srgb(0xf4f1e6));
  engine::MaterialRef spawnHole = engine::makeMaterial("spawn_hole", engine::srgb(0xf4f1e6));
  engine::MaterialRef post = engine::makeMaterial("light_post", engine::srgb(0x5b6068));
  engine::MaterialRef head = engine::makeMaterial("light_head", engine::srgb(0x23262b));
  engine::MaterialRef lightSite = engine::makeMaterial("light_site", engine::srgb(0xd9dde3));
  engine::MaterialRef buildSpot = engine::makeMaterial("build_spot", engine::srgb(0xffe066, 0.45f));
  engine::MaterialRef bridge = engine::makeMaterial("bridge", engine::srgb(0xd8cfc0));
  engine::MaterialRef hint = engine::makeMaterial("build_hint", engine::srgb(0xffd23f));
  engine::MaterialRef trunk = engine::makeMaterial("tree_trunk", engine::srgb(0x8a5a3c));
  engine::MaterialRef crown = engine::makeMaterial("tree_crown", engine::srgb(0x5f9d57));
  std::vector<engine::MaterialRef> walls = Materials("building", {0xeadcc4, 0xc9d5e2, 0xe8c3aa, 0xd6d3cd});
  std::vector<engine::MaterialRef> roofs = Materials("roof", {0xcbb89a, 0x9fb0c4, 0xc99a80, 0xb1aca4});
  // One colour per spawn point letter, for its ring and for the cars driving to it.
  std::vector<std::uint32_t> endColours{0xff9f1c, 0x9b5de5, 0x00b8a9, 0xf15bb5, 0xfee440, 0x00a6fb};
  std::vector<engine::MaterialRef> spawns = Materials("spawn", endColours);
  std::vector<engine::MaterialRef> carPaints = Materials("car_default", endColours);

  static std::vector<engine::MaterialRef> Materials(const std::string& name, std::vector<std::uint32_t> colours) {
    std::vector<engine::MaterialRef> materials;
    for (std::uint32_t colour : colours) materials.push_back(engine::makeMaterial(name, engine::srgb(colour)));
    return materials;
  }
};

const Looks& TheLooks() {
  static const Looks looks;
  return looks;
}

// A box standing on `base` up to `height` above it, `size` wide (x) and long (z).
void Slab(engine::GameObject& parent, std::string name, const engine::MaterialRef& material, const glm::vec3& base,
          glm::vec2 size, float height, const glm::quat& facing = kNoTurn) {
  engine::addMeshShape(parent, std::move(name), "cube", material, base + glm::vec3(0, height / 2, 0),
                       {size.x, height, size.y}, facing);
}

glm::vec2 Ground(const glm::vec3& v) { return {v.x, v.z}; }

void AddGround(engine::BoxCollider& floor) {
  engine::addMeshShape(floor.gameObject(), "Ground", "cube", TheLooks().floor, floor.center(), floor.size());
}

void AddBuilding(engine::BoxCollider& obstacle, std::size_t number) {
  const Looks& looks = TheLooks();
  const glm::vec3 size = obstacle.size();
  const std::size_t colour = number % looks.walls.size();
  engine::addMeshShape(obstacle.gameObject(), "Walls", "cube", looks.walls[colour], obstacle.center(), size);
  Slab(obstacle.gameObject(), "Roof", looks.roofs[colour], obstacle.center() + glm::vec3(0, size.y / 2, 0),
       {size.x - 2 * kRoofInset, size.z - 2 * kRoofInset}, kRoofRise);
}

// Asphalt between consecutive control points, and the dashed centre line.
void AddRoad(const engine::Spline& spline) {
  const Looks& looks = TheLooks();
  engine::GameObject& road = spline.gameObject();
  const int last = spline.pointCount() - 1;
  for (int i = 0; i < last; ++i) {
    const glm::vec3 from = spline.pointPosition(i, engine::Space::Self);
    const glm::vec3 to = spline.pointPosition(i + 1, engine::Space::Self);
    const float length = glm::length(to - from);
    const glm::vec3 along = (to - from) / length;
    const glm::quat facing = engine::lookRotation(along);
    Slab(road, "Asphalt", looks.road, (from + to) * 0.5f, {kRoadWidth, length}, kRoadTop, facing);
    // A round joint fills the outside of a bend.
    if (i > 0 && glm::dot(along, glm::normalize(from - spline.pointPosition(i - 1, engine::Space::Self))) < kStraight)
      engine::addDisc(road, "Bend", looks.road, from, kRoadWidth, kRoadTop);

    const float end = length - (i + 1 == last ? kLineClear : 0);
    for (float at = (i == 0 ? kLineClear : 0) + kDashGap / 2; at + kDashLength <= end; at += kDashLength + kDashGap)
      Slab(road, "Centre line", looks.line, from + along * (at + kDashLength / 2), {kLineWidth, kDashLength}, kLineTop,
           facing);
  }
}

// A dark square over the road ends that the junction's ways join, as wide as the roads.
void AddJunctionBox(Junction& junction) {
  glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (const JunctionPoint* entry : junction.gameObject().getComponentsInChildren<JunctionPoint>(true)) {
    for (const JunctionWay& way : entry->ways) {
      for (int end : {0, way.spline->pointCount() - 1}) {
        low = glm::min(low, Ground(way.spline->pointPosition(end)));
        high = glm::max(high, Ground(way.spline->pointPosition(end)));
      }
    }
  }
  if (low.x > high.x) return;
  const glm::vec2 middle = (low + high) * 0.5f;
  const glm::vec3 base = junction.transform().inverseTransformPoint({middle.x, 0, middle.y});
  Slab(junction.gameObject(), "Junction box", TheLooks().junction, base, high - low + kRoadWidth, kJunctionTop);
}

// A ring in the spawn point's colour, one colour per letter so that the player can tell the points apart, and the
// same colour for the cars that drive to it.
void AddSpawnPoint(SpawnPointName& spawn) {
  const Looks& looks = TheLooks();
  const std::size_t letter = spawn.letter.empty() ? 0 : static_cast<std::size_t>(spawn.letter[0] - 'A');
  engine::addDisc(spawn.gameObject(), "Spawn ring", looks.spawns[letter % looks.spawns.size()], glm::vec3(0),
                  kSpawnDiameter, kMarkingTop);
  spawn.carPaint = looks.carPaints[letter % looks.carPaints.size()];
  engine::addDisc(spawn.gameObject(), "Spawn middle", looks.spawnHole, glm::vec3(0), kSpawnHoleDiameter,
                  kMarkingTop + 0.05f);
}

// The build tool's hint over a site it offers, turned to show a corner to the camera and spinning, so that the eye
// finds the sites to tap.
void AddHint(engine::GameObject& arrow) {
  engine::addMeshShape(arrow, "Marker", "cube", TheLooks().hint, {0, kHintHeight, 0}, glm::vec3(kHintSize),
                       engine::eulerToQuat({0, 45, 0}))
      .addComponent<Spinner>()
      .degreesPerSecond = kHintSpin;
}

void AddLight(TrafficLight& light) {
  const Looks& looks = TheLooks();
  if (light.buildBox) {
    engine::placePart(light.buildBox->transform(), {0, kLightSiteSize.y / 2, 0}, kLightSiteSize);
    light.buildBox->setMaterial(looks.lightSite);
  }
  if (light.lamp) {
    // The light switches the sprite of the lamp's first child; it lies on top of the head.
    engine::GameObject& lamp = *light.lamp;
    if (lamp.childCount() > 0)
      engine::placePart(lamp.child(0)->transform(), {0, kPostHeight + kHeadSize + 0.05f, 0}, {kLampSize, kLampSize, 1},
                        kFaceUp);
    engine::addMeshShape(lamp, "Post", "cylinder", looks.post, {0, kPostHeight / 2, 0}, {0.4f, kPostHeight / 2, 0.4f});
    engine::addMeshShape(lamp, "Head", "cube", looks.head, {0, kPostHeight + kHeadSize / 2, 0}, glm::vec3(kHeadSize));
  }
  if (light.arrow) AddHint(*light.arrow);
}

void AddCrossWalk(CrossWalk& site) {
  const Looks& looks = TheLooks();
  if (site.marking)
    engine::placePart(site.marking->transform(), {0, kMarkingTop, 0}, {kRoadWidth, kCrossingDepth, 1}, kFaceUp);
  if (site.buildBox) {
    engine::placePart(site.buildBox->transform(), {0, kMarkingTop, 0},
                      {kRoadWidth + 2, 2 * kMarkingTop, kCrossingDepth + 1});
    site.buildBox->setMaterial(looks.buildSpot);
  }
  // The bridge deck carries the walk over the bridge from its first waypoint to its last, at its top.
  if (site.bridgeModel && site.pathOverBridge.size() >= 2 && site.pathOverBridge.front() &&
      site.pathOverBridge.back()) {
    engine::Transform& at = site.transform();
    float top = 0;
    for (const auto& waypoint : site.pathOverBridge)
      if (waypoint) top = std::max(top, at.inverseTransformPoint(waypoint->position()).y);
    const float span =
        glm::length(Ground(site.pathOverBridge.back()->position() - site.pathOverBridge.front()->position()));
    engine::placePart(site.bridgeModel->transform(), {0, top - kBridgeDeck / 2, 0}, {span, kBridgeDeck, kBridgeWidth});
    if (auto* deck = site.bridgeModel->getComponent<engine::MeshRenderer>()) deck->setMaterial(looks.bridge);
  }
  if (site.arrow) AddHint(*site.arrow);
}

// Whether `point` on the ground lies more than `clearance` outside the box's footprint.
bool ClearOf(const engine::BoxCollider& box, const glm::vec3& point, float clearance) {
  const glm::vec3 local = box.transform().inverseTransformPoint(point) - box.center();
  const glm::vec2 outside = glm::max(glm::abs(Ground(local)) - Ground(box.size()) / 2.0f, glm::vec2(0));
  return glm::length(outside) > clearance;
}

// A tree of height `size` standing at `ground`, scaled as a whole so that the grove can tell its reach.
void AddTree(engine::GameObject& grove, const glm::vec3& ground, float size) {
  const Looks& looks = TheLooks();
  engine::GameObject& tree = grove.createChild("Tree");
  engine::placePart(tree.transform(), ground, glm::vec3(size));
  engine::addMeshShape(tree, "Trunk", "cylinder", looks.trunk, {0, 0.3f, 0}, {0.25f, 0.3f, 0.25f});
  engine::addMeshShape(tree, "Crown", "sphere", looks.crown, {0, 0.75f, 0}, glm::vec3(2 * Grove::kCrownReach));
}

// A few trees on the open floor: a grid's points, each nudged by a fixed pseudo-random amount, kept where nothing
// with a collider (roads, buildings, junctions, sites) and no road end, lamp or crosswalk lies near.
void AddTrees(engine::GameObject& root, const engine::BoxCollider& floor, const std::vector<engine::BoxCollider*>& boxes,
              const std::vector<glm::vec3>& sites) {
  engine::GameObject& grove = root.createChild("Trees");
  grove.addComponent<Grove>();
  const glm::vec3 middle = floor.transform().transformPoint(floor.center());
  const glm::vec2 half = Ground(floor.size()) / 2.0f - kTreeClearance;
  const float top = middle.y + floor.size().y / 2;
  const float spacing = std::max(half.x, half.y) * 2 / kTreeSteps;
  for (float x = -half.x; x <= half.x; x += spacing)
    for (float z = -half.y; z <= half.y; z += spacing) {
      // A fixed hash of the grid point, so a level always grows the same trees.
      const float nudge = engine::maths::sin(x * 12.9898f + z * 78.233f) * 43758.5453f;
      const float fraction = nudge - std::floor(nudge);
      if (fraction < 0.5f) continue;
      const glm::vec3 ground{middle.x + x + (fraction - 0.75f) * spacing, top, middle.z + z + (0.75f - fraction) * spacing};
      const bool clear =
          std::all_of(boxes.begin(), boxes.end(),
                      [&](const engine::BoxCollider* box) { return box == &floor || ClearOf(*box, ground, kTreeClearance); }) &&
          std::all_of(sites.begin(), sites.end(),
                      [&](const glm::vec3& site) { return glm::length(Ground(site - ground)) > 2 * kTreeClearance; });
      if (clear) AddTree(grove, ground, kTreeHeight * (0.4f + 0.8f * fraction));
    }
}

template <class T>
std::vector<T*> All(engine::GameObject& root) {
  return root.getComponentsInChildren<T>(true);
}

}  // namespace

void AddLevelVisuals(engine::GameObject& levelRoot) {
  // Everything is found before anything is added, so the walk never meets what it made.
  const std::vector<engine::BoxCollider*> boxes = All<engine::BoxCollider>(levelRoot);
  const std::vector<Road*> roads = All<Road>(levelRoot);
  const std::vector<Junction*> junctions = All<Junction>(levelRoot);
  const std::vector<SpawnPointName*> spawns = All<SpawnPointName>(levelRoot);
  const std::vector<TrafficLight*> lights = All<TrafficLight>(levelRoot);
  const std::vector<CrossWalk*> crossings = All<CrossWalk>(levelRoot);

  std::size_t buildings = 0;
  for (engine::BoxCollider* box : boxes) {
    if (box->gameObject().compareTag("Floor")) AddGround(*box);
    if (box->gameObject().compareTag("Obstacle")) AddBuilding(*box, buildings++);
  }
  for (Road* road : roads)
    if (road->spline) AddRoad(*road->spline);
  for (Junction* junction : junctions) AddJunctionBox(*junction);
  for (SpawnPointName* spawn : spawns) AddSpawnPoint(*spawn);
  for (TrafficLight* light : lights) AddLight(*light);
  for (CrossWalk* site : crossings) AddCrossWalk(*site);

  std::vector<glm::vec3> sites;
  for (const auto* spawn : spawns) sites.push_back(spawn->transform().position());
  for (const auto* light : lights) sites.push_back(light->transform().position());
  for (const auto* crossing : crossings) sites.push_back(crossing->transform().position());
  for (const auto* junction : junctions) sites.push_back(junction->transform().position());
  for (const engine::BoxCollider* box : boxes)
    if (box->gameObject().compareTag("Floor")) AddTrees(levelRoot, *box, boxes, sites);
}

}  // namespace jamless
