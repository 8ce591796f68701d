#include "game/levels/level_builder.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/render/renderers.h"
#include "engine/services/json_input.h"
#include "engine/spline/spline.h"
#include "game/config/builtin_data.h"
#include "game/junctions/cross_walk.h"
#include "game/junctions/junction.h"
#include "game/junctions/pedestrian.h"
#include "game/junctions/traffic_light.h"
#include "game/levels/level_tutorial.h"
#include "game/levels/level_visuals.h"
#include "game/roads/car_spawner.h"
#include "game/roads/junction_point.h"
#include "game/roads/layers.h"
#include "game/roads/network_builder.h"
#include "game/roads/point.h"
#include "game/roads/ray_target.h"
#include "game/roads/road.h"
#include "game/roads/spawn_point_name.h"
#include "game/traffic/car_template.h"
#include "game/traffic/spawn_point_controller.h"

namespace jamless {

namespace {

using Json = nlohmann::ordered_json;

// Lane points stand at most this far apart: the drawing tool snaps to them.
constexpr float kPointSpacing = 15;
// Two lanes 2.2 either side of the centre line and their kerbs.
constexpr float kRoadWidth = 9;
// Farther from the origin than any point of any map, in either coordinate.
constexpr double kMapReach = 10000;
// Light heads stand on the kerb beside the lane that leads in, the stop collider just past the lane's end.
constexpr float kKerbFromLane = 3;
constexpr float kStopAhead = 1;
// Pedestrians cross from kerb to kerb; the bridge lifts them above the cars' rays.
constexpr float kCrossingHalfWidth = 6;
constexpr float kBridgeHeight = 6;
constexpr int kPedestrians = 4;
// The lights' shared yellow phase.
constexpr float kYellowSeconds = 1;
constexpr float kObstacleHeight = 10;
// The passing zone and the drawing tool's junction obstacle reach this far past the junction's road ends.
constexpr float kJunctionMargin = 3;
constexpr float kKillBeforeEnd = 2;
// Colliders reach the height of a car's forward ray.
constexpr glm::vec3 kMarkerSize{3, 4, 1};
constexpr glm::vec3 kMarkerCenter{0, 2, 0};
constexpr float kSpawnSpacing = 30;
// A spawner skips the token due while this many of its cars are out; the long trips of the larger levels take
// about as many spacings, so fewer would skip the rare targets of a pattern time and again.
constexpr int kMaxCarsOut = 12;

glm::vec3 RightOf(const glm::vec3& heading) { return {heading.z, 0, -heading.x}; }

glm::vec3 Flat(const glm::vec3& v) { return glm::normalize(glm::vec3(v.x, 0, v.z)); }

// Fails with a sentence that names what is wrong; the first problem found is the one reported.
class Problem {
 public:
  bool fail(std::string sentence) {
    if (text_.empty()) text_ = std::move(sentence);
    return false;
  }
  bool failed() const { return !text_.empty(); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

std::optional<std::vector<glm::vec3>> ReadPolyline(const Json& value, const std::string& what, Problem& problem) {
  if (!value.is_array() || value.size() < 2) {
    problem.fail(what + " needs a polyline of two points or more");
    return std::nullopt;
  }
  std::vector<glm::vec3> line;
  for (const Json& at : value) {
    if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number()) {
      problem.fail(what + " has a point that is not [x, z]: " + at.dump());
      return std::nullopt;
    }
    // Roads are resampled every few units: a point far out would ask for billions of them.
    if (std::abs(at[0].get<double>()) > kMapReach || std::abs(at[1].get<double>()) > kMapReach) {
      problem.fail(what + " has a point beyond " + std::to_string(static_cast<int>(kMapReach)) +
                   " units: " + at.dump());
      return std::nullopt;
    }
    line.emplace_back(at[0].get<float>(), 0, at[1].get<float>());
    if (line.size() > 1 && glm::length(line.back() - line[line.size() - 2]) < 1e-3f) {
      problem.fail(what + " has the same point twice in a row");
      return std::nullopt;
    }
  }
  return line;
}

// The corners of a polyline with points added so that no gap exceeds the lane point spacing.
std::vector<glm::vec3> Resample(const std::vector<glm::vec3>& corners) {
  std::vector<glm::vec3> points{corners.front()};
  for (std::size_t i = 1; i < corners.size(); ++i) {
    const glm::vec3 from = corners[i - 1];
    const glm::vec3 to = corners[i];
    const int pieces = std::max(1, static_cast<int>(std::ceil(glm::length(to - from) / kPointSpacing)));
    for (int k = 1; k <= pieces; ++k) points.push_back(from + (to - from) * (static_cast<float>(k) / pieces));
  }
  return points;
}

// The position and heading at `fraction` of a polyline's length.
std::pair<glm::vec3, glm::vec3> AlongPolyline(const std::vector<glm::vec3>& line, float fraction) {
  float total = 0;
  for (std::size_t i = 1; i < line.size(); ++i) total += glm::length(line[i] - line[i - 1]);
  float left = std::clamp(fraction, 0.0f, 1.0f) * total;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const float span = glm::length(line[i] - line[i - 1]);
    if (left <= span || i + 1 == line.size()) {
      const glm::vec3 heading = Flat(line[i] - line[i - 1]);
      return {line[i - 1] + heading * std::min(left, span), heading};
    }
    left -= span;
  }
  return {line.front(), Flat(line[1] - line[0])};
}

engine::BoxCollider& Box(engine::GameObject& object, const glm::vec3& size, const glm::vec3& center) {
  auto& box = object.addComponent<engine::BoxCollider>();
  box.setSize(size);
  box.setCenter(center);
  return box;
}

// A surface a finger can touch along each stretch of a road, for the drawing tool, on a layer of its own that the
// traffic neither casts on nor pairs with.
void AddRoadSurface(Road& road, const std::vector<glm::vec3>& centre) {
  for (std::size_t i = 1; i < centre.size(); ++i) {
    const glm::vec3 along = centre[i] - centre[i - 1];
    engine::GameObject& piece = road.gameObject().createChild("Surface");
    piece.setTag("Road");
    piece.setLayer(kRoadSurfaceLayer);
    piece.transform().setPositionAndRotation((centre[i - 1] + centre[i]) * 0.5f, engine::lookRotation(Flat(along)));
    Box(piece, {kRoadWidth, 0.1f, glm::length(along)}, {0, 0.05f, 0}).setContactLayers(0);
  }
}

engine::GameObject& Hidden(engine::GameObject& parent, const std::string& name) {
  engine::GameObject& object = parent.createChild(name);
  object.setActive(false);
  return object;
}

// A crosswalk's pedestrian: a walker whose body reaches the height of the cars' rays, which stop for it.
std::shared_ptr<const engine::Template> BuildPedestrianTemplate() {
  auto pedestrian = std::make_shared<engine::Template>("Pedestrian");
  pedestrian->root().addComponent<Pedestrian>();
  engine::GameObject& body = pedestrian->root().createChild("Body");
  body.setTag("Walker");
  markRayTarget(body, RayTargetKind::pedestrian);
  body.setLayer(kCarRayTargetLayer);
  body.addComponent<engine::MeshRenderer>("capsule");
  Box(body, {1, 3, 1}, {0, 1.5f, 0});
  return pedestrian;
}

// A box standing on the ground over the rectangle [x0, z0, x1, z1].
bool GroundBox(engine::GameObject& parent, const std::string& name, const std::string& tag, const Json& rect, float top,
               Problem& problem) {
  if (!rect.is_array() || rect.size() != 4 ||
      !std::all_of(rect.begin(), rect.end(), [](const Json& n) { return n.is_number(); }))
    return problem.fail(name + " needs [x0, z0, x1, z1]");
  const glm::vec2 low(std::min(rect[0].get<float>(), rect[2].get<float>()),
                      std::min(rect[1].get<float>(), rect[3].get<float>()));
  const glm::vec2 high(std::max(rect[0].get<float>(), rect[2].get<float>()),
                       std::max(rect[1].get<float>(), rect[3].get<float>()));
  engine::GameObject& object = parent.createChild(name);
  object.setTag(tag);
  const glm::vec2 middle = (low + high) * 0.5f;
  const float bottom = std::min(top, 0.0f);
  const float height = std::max(std::abs(top), 0.1f);
  object.transform().setPosition({middle.x, 0, middle.y});
  Box(object, {high.x - low.x, height, high.y - low.y}, {0, bottom + height * 0.5f, 0});
  return true;
}

bool SegmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
  const auto side = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) {
    const float cross = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    return cross > 1e-4f ? 1 : cross < -1e-4f ? -1 : 0;
  };
  return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

glm::vec2 Ground(const glm::vec3& v) { return {v.x, v.z}; }

// Where the body of a car on a way drives: beside the way's centre line on the right-hand lane.
std::vector<glm::vec2> LaneAlong(const engine::Spline& way) {
  constexpr int kSamples = 16;
  std::vector<glm::vec2> lane;
  for (int i = 0; i <= kSamples; ++i) {
    const engine::SplineSample at = way.evaluate(static_cast<double>(i) / kSamples);
    lane.push_back(Ground(at.position + RightOf(Flat(at.tangent)) * NetworkBuilder::kLaneOffset));
  }
  return lane;
}

class LevelBuilder {
 public:
  LevelBuilder(const std::string& name, const Json& description, engine::GameObject* carModel,
               std::shared_ptr<const engine::Template> pedestrian)
      : description_(description),
        carModel_(carModel),
        pedestrian_(std::move(pedestrian)),
        prefab_(std::make_unique<engine::Template>(name)),
        root_(prefab_->root()),
        network_(root_.world(), &root_.transform()) {}

  std::optional<LevelTemplate> build(std::string& problem) {
    if (!description_.is_object()) problem_.fail("is not a description object");
    if (!problem_.failed()) floor();
    if (!problem_.failed()) spawners();
    if (!problem_.failed()) roads();
    if (!problem_.failed()) junctions();
    if (!problem_.failed()) lights();
    if (!problem_.failed()) crosswalks();
    if (!problem_.failed()) obstacles();
    if (!problem_.failed()) spawnPatterns();
    if (!problem_.failed()) tutorial();
    LevelData data;
    if (!problem_.failed()) camera(data);
    if (problem_.failed()) {
      problem = problem_.text();
      return std::nullopt;
    }
    return LevelTemplate{root_.name(), std::move(prefab_), data, pedestrian_};
  }

 private:
  struct Junctions {
    std::vector<std::pair<Road*, RoadEnd>> ends;
    std::vector<JunctionPoint*> entries;
  };

  const Json* member(const char* key) const {
    const auto found = description_.find(key);
    return found == description_.end() ? nullptr : &*found;
  }

  // The members of an optional object member, or nothing when it is absent; a problem when it is not an object.
  const Json* objectMember(const char* key) {
    const Json* value = member(key);
    if (value && !value->is_object()) problem_.fail(std::string("\"") + key + "\" is not an object");
    return value && value->is_object() ? value : nullptr;
  }

  void floor() {
    const Json* rect = member("floor");
    if (!rect)
      problem_.fail("has no \"floor\"");
    else
      GroundBox(root_, "Floor", "Floor", *rect, -1, problem_);
  }

  void spawners() {
    const Json* all = objectMember("spawners");
    if (!all) {
      problem_.fail("has no \"spawners\"");
      return;
    }
    for (const auto& [letter, spawn] : all->items()) {
      if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') {
        problem_.fail("spawner \"" + letter + "\" is not named by one capital letter");
        return;
      }
      const Json road = spawn.is_object() && spawn.contains("road") ? spawn["road"] : Json();
      const auto line = ReadPolyline(road, "spawner " + letter, problem_);
      if (!line) return;
      CarSpawner& spawner = network_.spawnPoint(letter, Resample(*line));
      AddRoadSurface(NetworkBuilder::firstRoadOf(spawner), *line);
      spawner.carTemplate = carModel_;
      spawner.maxCars = kMaxCarsOut;
      spawners_[letter] = &spawner;
      kill(spawner);
      centres_[letter] = *line;
    }
  }

  // Ends the cars that arrive: a volume across the forward lane just before the spawn point.
  void kill(CarSpawner& spawner) {
    const Point& last = *NetworkBuilder::firstRoadOf(spawner).forwardPoints.back();
    engine::GameObject& object = spawner.gameObject().createChild("Kill");
    object.setTag("Kill");
    markRayTarget(object, RayTargetKind::arrival);
    object.setLayer(kCarRayTargetLayer);
    const glm::vec3 heading = last.transform().forward();
    object.transform().setPositionAndRotation(last.transform().position() - heading * kKillBeforeEnd,
                                              engine::lookRotation(heading));
    Box(object, kMarkerSize, kMarkerCenter);
  }

  void roads() {
    const Json* all = objectMember("roads");
    if (!all) return;
    for (const auto& [name, line] : all->items()) {
      if (spawners_.contains(name)) {
        problem_.fail("road \"" + name + "\" has a spawner's name");
        return;
      }
      const auto centre = ReadPolyline(line, "road " + name, problem_);
      if (!centre) return;
      roads_[name] = &network_.road(name, Resample(*centre));
      AddRoadSurface(*roads_[name], *centre);
      centres_[name] = *centre;
    }
  }

  std::optional<std::pair<Road*, RoadEnd>> end(const Json& value) {
    const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    if (const auto spawner = spawners_.find(text); spawner != spawners_.end())
      return std::pair{&NetworkBuilder::firstRoadOf(*spawner->second), RoadEnd::start};
    const std::size_t dot = text.rfind('.');
    const auto road = dot == std::string::npos ? roads_.end() : roads_.find(text.substr(0, dot));
    const std::string side = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (road == roads_.end() || (side != "start" && side != "end")) {
      problem_.fail("junction end \"" + text + "\" is neither a spawner letter nor ROAD.start or ROAD.end");
      return std::nullopt;
    }
    return std::pair{road->second, side == "start" ? RoadEnd::start : RoadEnd::end};
  }

  void junctions() {
    const Json* all = objectMember("junctions");
    if (!all) return;
    for (const auto& [name, junction] : all->items()) {
      const Json ends = junction.is_object() && junction.contains("ends") ? junction["ends"] : Json();
      if (!ends.is_array() || ends.size() < 3 || ends.size() > 4) {
        problem_.fail("junction " + name + " needs three or four \"ends\"");
        return;
      }
      Junctions& made = junctions_[name];
      for (const Json& e : ends) {
        const auto joined = end(e);
        if (!joined) return;
        made.ends.push_back(*joined);
      }
      made.entries = network_.junction(name, made.ends);
      const Json pattern = junction.value("pattern", Json());
      if (!pattern.is_null() && !pattern.is_string()) {
        problem_.fail("junction " + name + " has a \"pattern\" that is not text");
        return;
      }
      gates(name, made, pattern.is_string() ? pattern.get<std::string>() : "");
    }
  }

  // The junction object above its entries: one gate per entry, numbered in the order of the ends, the ways that
  // cross each way, the passing zone and the drawing tool's obstacle over the junction box.
  void gates(const std::string& name, Junctions& made, std::string pattern) {
    engine::GameObject& object = root_.createChild(name);
    Junction& junction = object.addComponent<Junction>();
    junction.name = name;
    const int count = static_cast<int>(made.entries.size());
    junction.junctionType = count == 4 ? Junction::JunctionType::fourJunction : Junction::JunctionType::threeJunction;
    if (pattern.empty()) {
      for (int gate = 1; gate <= count; ++gate) pattern += (gate > 1 ? "/" : "") + std::to_string(gate);
    }
    junction.gatePattern = SplitPattern(pattern);

    glm::vec2 low(1e9f), high(-1e9f);
    for (int i = 0; i < count; ++i) {
      JunctionPoint& entry = *made.entries[i];
      entry.transform().setParent(&object.transform());
      entry.junction = junction;
      JunctionGate& gate = entry.gameObject().addComponent<JunctionGate>();
      gate.junction = junction;
      gate.number = i + 1;
      for (const JunctionWay& way : entry.ways) {
        for (int p = 0; p < way.spline->pointCount(); ++p) {
          low = glm::min(low, Ground(way.spline->pointPosition(p)));
          high = glm::max(high, Ground(way.spline->pointPosition(p)));
        }
      }
    }
    for (int i = 0; i < count; ++i) {
      for (std::size_t k = 0; k < made.entries[i]->ways.size(); ++k) {
        const engine::Spline& way = *made.entries[i]->ways[k].spline;
        std::vector<engine::Ref<engine::Spline>>& crossing = made.entries[i]->conflicts[k].crossingWays;
        for (int j = 0; j < count; ++j) {
          if (j == i) continue;
          for (const JunctionWay& other : made.entries[j]->ways) {
            if (conflict(way, *other.spline)) crossing.push_back(other.spline);
          }
        }
      }
    }
    low -= kJunctionMargin;
    high += kJunctionMargin;
    const glm::vec2 middle = (low + high) * 0.5f;
    const glm::vec2 size = high - low;

    engine::GameObject& zone = object.createChild("PassingZone");
    zone.setLayer(kPassingZoneLayer);
    zone.transform().setPosition({middle.x, 0, middle.y});
    Box(zone, {size.x, 6, size.y}, {0, 3, 0}).setTrigger(true);
    GroundBox(object, "ObstacleJunction", "ObstacleJunction", Json{low.x, low.y, high.x, high.y}, 0.5f, problem_);
  }

  // Two ways from different entries conflict when the lanes their cars drive cross or they lead into the same exit.
  static bool conflict(const engine::Spline& a, const engine::Spline& b) {
    if (glm::length(a.pointPosition(a.pointCount() - 1) - b.pointPosition(b.pointCount() - 1)) < 1e-3f) return true;
    const std::vector<glm::vec2> laneA = LaneAlong(a), laneB = LaneAlong(b);
    for (std::size_t i = 1; i < laneA.size(); ++i)
      for (std::size_t j = 1; j < laneB.size(); ++j)
        if (SegmentsCross(laneA[i - 1], laneA[i], laneB[j - 1], laneB[j])) return true;
    return false;
  }

  void lights() {
    const Json* all = objectMember("lights");
    if (!all) return;
    for (const auto& [name, groups] : all->items()) {
      const auto junction = junctions_.find(name);
      if (junction == junctions_.end() || !groups.is_string() ||
          groups.get<std::string>().size() != junction->second.entries.size()) {
        problem_.fail("lights of " + name + " need a junction of that name and one group (A, B or -) per gate");
        return;
      }
      auto& controller = junction->second.entries.front()
                             ->gameObject()
                             .parent()
                             ->createChild("Lights")
                             .addComponent<LightController>();
      controller.yellowSeconds = kYellowSeconds;
      controller.sets.emplace_back();
      const std::string text = groups.get<std::string>();
      std::vector<engine::GameObject*>& sites = lightSites_[name];
      for (std::size_t i = 0; i < text.size(); ++i) {
        sites.push_back(nullptr);
        if (text[i] == '-') continue;
        if (text[i] != 'A' && text[i] != 'B') {
          problem_.fail("lights of " + name + " name a group other than A, B or -");
          return;
        }
        sites.back() = &lightHead(controller, junction->second.ends[i],
                                  text[i] == 'A' ? TrafficLight::Group::A : TrafficLight::Group::B);
      }
    }
  }

  // A light site at the lane that leads into a junction: the head on the kerb, tagged for the build tool's taps and
  // carrying the stop collider across the lane, off until the light is placed and red; under it the lamp "Light"
  // that cars look for once the light is placed.
  engine::GameObject& lightHead(LightController& controller, std::pair<Road*, RoadEnd> end, TrafficLight::Group group) {
    const auto [road, side] = end;
    const Point& laneEnd = *(side == RoadEnd::start ? road->backwardPoints : road->forwardPoints).back();
    const glm::vec3 heading = laneEnd.transform().forward();
    const glm::vec3 lane = laneEnd.transform().position();

    engine::GameObject& head = controller.gameObject().createChild("TrafficLight");
    head.setTag("LightBuild");
    markRayTarget(head, RayTargetKind::trafficLight);
    head.transform().setPositionAndRotation(lane + RightOf(heading) * kKerbFromLane, engine::lookRotation(heading));
    auto& light = head.addComponent<TrafficLight>();
    light.group = group;
    light.sprites = {"light_red", "light_green", "light_yellow"};
    // The tap target stays on the kerb: once placed it keeps its collider, which car rays would take for the light.
    auto& tap = head.addComponent<engine::CapsuleCollider>();
    tap.setRadius(1.5f);
    tap.setHeight(6);
    tap.setCenter({0, 3, 0});
    tap.setEnabled(false);
    auto& stop = Box(head, kMarkerSize, kMarkerCenter + glm::vec3(-kKerbFromLane, 0, kStopAhead));
    stop.setEnabled(false);
    light.stopCollider = stop;

    engine::GameObject& lamp = head.createChild("Light");
    lamp.createChild("Lamp").addComponent<engine::SpriteRenderer>();
    lamp.setActive(false);
    light.lamp = lamp;
    light.buildBox = head.createChild("LightBox").addComponent<engine::MeshRenderer>("cube");
    light.arrow = Hidden(head, "Arrow");
    light.pointer = Hidden(head, "Pointer");
    controller.sets.front().lights.emplace_back(light);
    return head;
  }

  void crosswalks() {
    const Json* all = member("crosswalks");
    if (!all) return;
    if (!all->is_array()) {
      problem_.fail("\"crosswalks\" is not a list");
      return;
    }
    int number = 1;
    for (const Json& site : *all) {
      const Json road = site.is_object() ? site.value("road", Json()) : Json();
      const auto centre = road.is_string() ? centres_.find(road.get<std::string>()) : centres_.end();
      if (centre == centres_.end() || !site["at"].is_number()) {
        problem_.fail("crosswalk " + std::to_string(number) + " needs the \"road\" it crosses and where, \"at\"");
        return;
      }
      ++number;
      crosswalk(road.get<std::string>(), centre->second, site["at"].get<float>());
    }
  }

  // A crosswalk site, named after the road it crosses (tools report it so): the pedestrians' walk from kerb to kerb
  // and the walk over the bridge, the markers and the bridge (hidden until built). A walker leaves out the last
  // waypoint of its way, so each path starts and ends a step beyond the kerb: the walk crosses both lanes, and the
  // bridge's ramps stay off them.
  void crosswalk(const std::string& road, const std::vector<glm::vec3>& centre, float at) {
    const auto [position, heading] = AlongPolyline(centre, at);
    const glm::vec3 across = RightOf(heading) * kCrossingHalfWidth;
    const glm::vec3 up(0, kBridgeHeight, 0);
    engine::GameObject& object = root_.createChild("CrossWalk " + road);
    crosswalkSites_.push_back(&object);
    object.setTag("CrossWalk");
    object.transform().setPositionAndRotation(position, engine::lookRotation(heading));
    // The tap target lies flat on the road, below the cars' rays.
    Box(object, {kCrossingHalfWidth * 2, 0.5f, 4}, {0, 0.25f, 0});
    auto& site = object.addComponent<CrossWalk>();
    site.pedestrianCount = kPedestrians;
    site.pedestrianTemplate = pedestrian_->root();
    const auto path = [&, position = position](const std::string& name, const std::vector<glm::vec3>& waypoints) {
      engine::GameObject& parent = object.createChild(name);
      CrossWalk::Path transforms;
      for (std::size_t k = 0; k < waypoints.size(); ++k) {
        engine::Transform& waypoint = parent.createChild(std::to_string(k)).transform();
        waypoint.setPosition(position + waypoints[k]);
        transforms.emplace_back(waypoint);
      }
      return transforms;
    };
    site.pathOnRoad = path("PathDefault", {-across * 1.2f, -across, across, across * 1.2f});
    site.pathOverBridge =
        path("PathOverBridge", {-across * 1.2f, -across * 0.8f + up, across * 0.8f + up, across * 1.2f});
    site.buildBox = object.createChild("Box").addComponent<engine::MeshRenderer>("cube");
    site.arrow = Hidden(object, "Arrow");
    site.pointer = Hidden(object, "Pointer");
    site.bridgeModel = Hidden(object, "OverPass");
    site.bridgeModel->addComponent<engine::MeshRenderer>("cube");
    engine::GameObject& marking = object.createChild("Marking");
    marking.transform().setLocalEulerAngles({90, 0, 0});
    marking.addComponent<engine::SpriteRenderer>().setSprite("crosswalk");
    site.marking = marking;
    site.pedestrianParent = object.createChild("Characters").transform();
  }

  void obstacles() {
    const Json* all = member("obstacles");
    if (!all) return;
    if (!all->is_array()) {
      problem_.fail("\"obstacles\" is not a list");
      return;
    }
    int number = 1;
    for (const Json& rect : *all)
      if (!GroundBox(root_, "Obstacle " + std::to_string(number++), "Obstacle", rect, kObstacleHeight, problem_))
        return;
  }

  // Spawn points that send cars: their targets by letter, and their own pattern, which the level table replaces.
  void spawnPatterns() {
    for (const auto& [letter, spawn] : member("spawners")->items()) {
      if (!spawn.contains("targets")) continue;
      const Json& targets = spawn["targets"];
      if (!targets.is_string()) {
        problem_.fail("spawner " + letter + " has \"targets\" that are not letters");
        return;
      }
      CarSpawner& spawner = *spawners_[letter];
      auto& controller = spawner.gameObject().addComponent<SpawnPointController>();
      std::string pattern;
      for (char target : targets.get<std::string>()) {
        const auto found = spawners_.find(std::string(1, target));
        if (found == spawners_.end()) {
          problem_.fail("spawner " + letter + " sends cars to " + target + ", which is no spawn point of the level");
          return;
        }
        controller.targetNames.emplace_back(found->second->gameObject().getComponent<SpawnPointName>());
        pattern += (pattern.empty() ? "" : "/") + std::string(1, target) + std::to_string(int(kSpawnSpacing));
      }
      const Json own = spawn.value("pattern", Json(pattern));
      if (!own.is_string()) {
        problem_.fail("spawner " + letter + " has a \"pattern\" that is not text");
        return;
      }
      controller.pattern = SplitPattern(own.get<std::string>());
    }
  }

  void camera(LevelData& data) {
    const Json* settings = objectMember("camera");
    if (!settings) return;
    const std::map<std::string, bool*> switches = {{"isZoomActivate", &data.isZoomActivate},
                                                   {"isCameraMovementActivate", &data.isCameraMovementActivate}};
    const std::map<std::string, float*> heights = {{"min_height", &data.min_height}, {"max_height", &data.max_height}};
    const std::map<std::string, glm::vec2*> ranges = {{"min_x_range", &data.min_x_range},
                                                      {"min_z_range", &data.min_z_range},
                                                      {"max_x_range", &data.max_x_range},
                                                      {"max_z_range", &data.max_z_range}};
    for (const auto& [key, value] : settings->items()) {
      if (const auto s = switches.find(key); s != switches.end() && value.is_boolean()) {
        *s->second = value.get<bool>();
      } else if (const auto h = heights.find(key); h != heights.end() && value.is_number()) {
        *h->second = value.get<float>();
      } else if (const auto r = ranges.find(key); r != ranges.end() && value.is_array() && value.size() == 2 &&
                                                  value[0].is_number() && value[1].is_number()) {
        *r->second = {value[0].get<float>(), value[1].get<float>()};
      } else {
        problem_.fail("camera setting \"" + key + "\" is unknown or of the wrong kind");
        return;
      }
    }
  }

  // "tutorial": {"name": "Path", "Light" or "CrossWalk", "steps": [step, ...]}, each step one of
  //   {"draw": the course of the road to draw, a polyline},
  //   {"lights": {junction: [gate numbers, counted in the order of its ends], ...}},
  //   {"crosswalks": [crosswalk numbers, counted in the order of "crosswalks"]},
  // the sites in teaching order.
  void tutorial() {
    const Json* described = member("tutorial");
    if (!described) return;
    const Json name = described->is_object() ? described->value("name", Json()) : Json();
    const Json steps = described->is_object() ? described->value("steps", Json()) : Json();
    const auto& names = LevelTutorial::kNames;
    if (!name.is_string() || std::find(names.begin(), names.end(), name.get<std::string>()) == names.end() ||
        !steps.is_array() || steps.empty()) {
      problem_.fail("\"tutorial\" needs a \"name\" (Path, Light or CrossWalk) and a list of \"steps\"");
      return;
    }
    engine::GameObject& object = root_.createChild("Tutorial");
    LevelTutorial& tutorial = object.addComponent<LevelTutorial>();
    tutorial.name = name.get<std::string>();
    for (const Json& step : steps) {
      const std::string what = "tutorial step " + std::to_string(tutorial.steps.size() + 1);
      if (!step.is_object() || step.size() != 1) {
        problem_.fail(what + " needs one of \"draw\", \"lights\" or \"crosswalks\"");
        return;
      }
      const std::string kind = step.begin().key();
      const Json& value = step.begin().value();
      LevelTutorial::Step made;
      if (kind == "draw") {
        const auto course = ReadPolyline(value, what + "'s \"draw\"", problem_);
        if (!course) return;
        made.course = *course;
      } else if (kind == "lights") {
        made.kind = LevelTutorial::StepKind::light;
        if (!tutorialLights(value, what, made.sites)) return;
      } else if (kind == "crosswalks") {
        made.kind = LevelTutorial::StepKind::crosswalk;
        if (!tutorialCrosswalks(value, what, made.sites)) return;
      } else {
        problem_.fail(what + " needs one of \"draw\", \"lights\" or \"crosswalks\", not \"" + kind + "\"");
        return;
      }
      tutorial.steps.push_back(std::move(made));
    }
  }

  bool tutorialLights(const Json& value, const std::string& what, std::vector<engine::Ref<engine::GameObject>>& sites) {
    if (!value.is_object() || value.empty())
      return problem_.fail(what + " needs its \"lights\" as {junction: [gate numbers]}");
    for (const auto& [junction, gates] : value.items()) {
      const auto found = lightSites_.find(junction);
      if (!gates.is_array() || gates.empty())
        return problem_.fail(what + " needs the gate numbers of junction " + junction + "'s lights");
      for (const Json& gate : gates) {
        const int number = gate.is_number_integer() ? gate.get<int>() : 0;
        const bool known = found != lightSites_.end() && number >= 1 &&
                           number <= static_cast<int>(found->second.size()) && found->second[number - 1];
        if (!known)
          return problem_.fail(what + " names a light " + junction + " " + gate.dump() +
                               ", which the level does not have");
        if (!addSite(*found->second[number - 1], sites))
          return problem_.fail(what + " names the light " + junction + " " + gate.dump() + " twice");
      }
    }
    return true;
  }

  bool tutorialCrosswalks(const Json& value, const std::string& what,
                          std::vector<engine::Ref<engine::GameObject>>& sites) {
    if (!value.is_array() || value.empty())
      return problem_.fail(what + " needs its \"crosswalks\" as a list of crosswalk numbers");
    for (const Json& site : value) {
      const int number = site.is_number_integer() ? site.get<int>() : 0;
      if (number < 1 || number > static_cast<int>(crosswalkSites_.size()))
        return problem_.fail(what + " names crosswalk " + site.dump() + ", and the level has " +
                             std::to_string(crosswalkSites_.size()));
      if (!addSite(*crosswalkSites_[number - 1], sites))
        return problem_.fail(what + " names crosswalk " + site.dump() + " twice");
    }
    return true;
  }

  // False when the step has the site already: it could never be completed.
  static bool addSite(engine::GameObject& site, std::vector<engine::Ref<engine::GameObject>>& sites) {
    if (std::any_of(sites.begin(), sites.end(), [&](const auto& known) { return known.get() == &site; })) return false;
    sites.emplace_back(site);
    return true;
  }

  const Json& description_;
  engine::GameObject* carModel_;
  std::shared_ptr<const engine::Template> pedestrian_;
  std::unique_ptr<engine::Template> prefab_;
  engine::GameObject& root_;
  NetworkBuilder network_;
  Problem problem_;
  std::map<std::string, CarSpawner*> spawners_;
  std::map<std::string, Road*> roads_;
  std::map<std::string, std::vector<glm::vec3>> centres_;  // as described, for placing sites along them
  std::map<std::string, Junctions> junctions_;
  std::map<std::string, std::vector<engine::GameObject*>> lightSites_;  // by junction, one per gate (none: no light)
  std::vector<engine::GameObject*> crosswalkSites_;
};

}  // namespace

std::vector<LevelTemplate> BuildLevelTemplates(std::string_view descriptions, engine::GameObject* carModel,
                                               std::vector<std::string>& problems) {
  std::string limit;
  const Json all = engine::parseJsonInput<Json>(descriptions, limit);
  std::vector<LevelTemplate> levels;
  if (all.is_discarded() || !all.is_object()) {
    problems.push_back(limit.empty() ? "the level descriptions are not a JSON object of levels"
                                     : "the text of the level descriptions " + limit);
    return levels;
  }
  const std::shared_ptr<const engine::Template> pedestrian = BuildPedestrianTemplate();
  for (const auto& [name, description] : all.items()) {
    std::string problem;
    if (auto level = LevelBuilder(name, description, carModel, pedestrian).build(problem)) {
      AddLevelVisuals(level->prefab->root());
      levels.push_back(std::move(*level));
    } else {
      problems.push_back("level " + name + ": " + problem);
    }
  }
  return levels;
}

std::vector<LevelTemplate> BuildBuiltinLevelTemplates(engine::GameObject* carModel,
                                                      std::vector<std::string>& problems) {
  return BuildLevelTemplates(builtin::kLevelTemplates, carModel, problems);
}

const LevelTemplate* FindLevelTemplate(const std::vector<LevelTemplate>& levels, std::string_view name) {
  const auto found = std::find_if(levels.begin(), levels.end(), [&](const LevelTemplate& l) { return l.name == name; });
  return found == levels.end() ? nullptr : &*found;
}

}  // namespace jamless
