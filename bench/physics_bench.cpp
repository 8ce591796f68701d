#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/services/random.h"

namespace {

using namespace engine;

// One collider per 40 square units, like a busy town: the map grows with the count.
constexpr float kAreaPerCollider = 40.0f;
constexpr int kCasts = 1024;
constexpr float kLongest = 50.0f;

struct Cast {
  glm::vec3 origin;
  glm::vec3 direction;
  float length;
};

// Car-sized boxes, balls and capsules strewn over a flat map, and forward-ray-like casts over it.
struct Town {
  explicit Town(int count) {
    Random& random = engine.random();
    const float side = std::sqrt(static_cast<float>(count) * kAreaPerCollider);
    for (int i = 0; i < count; ++i) {
      const float x = random.range(0.0f, side);
      const float z = random.range(0.0f, side);
      const float yaw = random.range(0.0f, 360.0f);
      GameObject& object = engine.createObject("thing");
      object.transform().setPosition({x, 1, z});
      object.transform().setEulerAngles({0, yaw, 0});
      switch (i % 3) {
        case 0:
          object.addComponent<BoxCollider>().setSize({2, 2, 4});
          break;
        case 1:
          object.addComponent<SphereCollider>().setRadius(0.75f);
          break;
        default:
          object.addComponent<CapsuleCollider>().setAxis(2);
          break;
      }
      // A tenth are triggers, as passing zones and cars' own volumes are.
      if (i % 10 == 0) object.getComponent<Collider>()->setTrigger(true);
    }
    // Casts start at least their longest length from the edge, so that every town offers the same crowd.
    for (int i = 0; i < kCasts; ++i) {
      const float x = random.range(kLongest, side - kLongest);
      const float z = random.range(kLongest, side - kLongest);
      const float angle = random.range(0.0f, 6.2831853f);
      const float length = random.range(5.0f, kLongest);
      casts.push_back({{x, 1.5f, z}, {std::cos(angle), 0, std::sin(angle)}, length});
    }
  }
  Engine engine;
  std::vector<Cast> casts;
};

Town& town(int count) {
  static std::map<int, std::unique_ptr<Town>> towns;
  std::unique_ptr<Town>& made = towns[count];
  if (!made) made = std::make_unique<Town>(count);
  return *made;
}

void BM_RaycastNearest(benchmark::State& state) {
  Town& t = town(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  int hits = 0;
  for (auto _ : state) {
    const Cast& cast = t.casts[i++ % kCasts];
    RaycastHit hit;
    hits += t.engine.physics().raycast(cast.origin, cast.direction, hit, cast.length);
  }
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_RaycastAll(benchmark::State& state) {
  Town& t = town(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    const Cast& cast = t.casts[i++ % kCasts];
    benchmark::DoNotOptimize(t.engine.physics().raycastAll(cast.origin, cast.direction, cast.length));
  }
}

// A physics step's own work: re-reading every transform and pairing the triggers.
void BM_TriggerStep(benchmark::State& state) {
  Town& t = town(static_cast<int>(state.range(0)));
  for (auto _ : state) t.engine.physics().stepTriggers();
}

BENCHMARK(BM_RaycastNearest)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_RaycastAll)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TriggerStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
