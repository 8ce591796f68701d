#pragma once
// Networks shared by the road and route tests.
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/roads/car_spawner.h"
#include "game/roads/junction_point.h"
#include "game/roads/network_builder.h"
#include "game/roads/point.h"
#include "game/roads/road.h"

namespace jamless::testing_networks {

inline glm::vec3 At(float x, float z) { return {x, 0.0f, z}; }

// Three spawn points round one junction: A to the south, B to the east, C to the west.
struct ThreeWay {
  CarSpawner* a = nullptr;
  CarSpawner* b = nullptr;
  CarSpawner* c = nullptr;
  std::vector<JunctionPoint*> junction;  // the entries from A, B and C

  void build(NetworkBuilder& network) {
    a = &network.spawnPoint("A", straightLine(At(0, -8), At(0, -30)));
    b = &network.spawnPoint("B", straightLine(At(8, 0), At(30, 0)));
    c = &network.spawnPoint("C", straightLine(At(-8, 0), At(-30, 0)));
    junction =
        network.junction("J", {{&road(a), RoadEnd::start}, {&road(b), RoadEnd::start}, {&road(c), RoadEnd::start}});
  }
  static Road& road(const CarSpawner* spawner) { return NetworkBuilder::firstRoadOf(*spawner); }
};

// "Road/point" for each point, so that a failed comparison reads as a route.
inline std::vector<std::string> Labels(const std::vector<engine::Ref<Point>>& points) {
  std::vector<std::string> labels;
  for (const Point* point : points)
    labels.push_back(point ? point->gameObject().parent()->name() + "/" + point->gameObject().name() : "(gone)");
  return labels;
}

inline std::vector<std::string> Labels(std::initializer_list<std::vector<engine::Ref<Point>>> stretches) {
  std::vector<std::string> labels;
  for (const auto& stretch : stretches)
    for (const std::string& label : Labels(stretch)) labels.push_back(label);
  return labels;
}

}  // namespace jamless::testing_networks
