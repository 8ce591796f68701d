/*
 * Checks how a road network links itself when its scene loads and how roads and points then keep
 * track of cars. Each test describes a small network through a builder callback, lets the scene
 * start, and reads the links, lists and counters straight from the components. Tests of running
 * behaviour place objects or simple cars by hand and advance the engine, since congestion is
 * worked out per frame and lane watching per physics step. Positions are mostly set against a lane
 * end or entry, so the distances that decide a result can be read from the offsets.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "game/roads/point_catalogue.h"
#include "game/roads/layers.h"
#include "game/roads/network_fixture.h"
#include "game/roads/ray_target.h"
#include "game/roads/route_controller.h"
#include "game/session/game_session.h"

namespace jamless {
namespace {

using testing_networks::At;
using testing_networks::ThreeWay;

class Network : public ::testing::Test {
 protected:
  // Adds the two objects that linking depends on: without the catalogue `linkToNetwork` returns at
  // once, and without the route controller the spawner lists stay empty.
  void Load(const std::function<void(NetworkBuilder&)>& build) {
    loadNetworkScene(engine, [&](NetworkBuilder& network) {
      network.pointCatalogue();
      network.routeController();
      build(network);
    });
  }
  engine::GameObject& Tagged(const std::string& tag, const glm::vec3& position) {
    engine::GameObject& object = engine.createObject(tag);
    object.setTag(tag);
    object.transform().setPosition(position);
    return object;
  }
  // A car as the network sees it: a root that hits report, with its follower, and its body on a child, marked as a
  // car body. The follower stays switched off: these tests drive the network, not the car.
  engine::Transform& addCar(const glm::vec3& position, engine::Spline* spline) {
    engine::GameObject& root = engine.createObject("Car");
    root.transform().setPosition(position);
    root.addComponent<engine::PhysicsBody>();
    auto& follower = root.addComponent<engine::SplineFollower>();
    follower.spline = spline;
    follower.setEnabled(false);
    engine::GameObject& body = root.createChild("Body");
    body.setLayer(kCarLayer);  // where the car template puts its body
    // The mark goes on the child, since `rayTargetOf` reads it from the object that owns the
    // collider.
    markRayTarget(body, RayTargetKind::carBody);
    body.addComponent<engine::BoxCollider>().setSize({2, 2, 4});
    return root.transform();
  }

  engine::Engine engine{3};
};

Road& RoadOfSpawner(const CarSpawner* spawner) { return NetworkBuilder::firstRoadOf(*spawner); }

TEST_F(Network, JunctionLinksAndPerSpawnerLists) {
  ThreeWay net;
  Load([&](NetworkBuilder& network) { net.build(network); });
  const Road& a = RoadOfSpawner(net.a);
  const JunctionPoint& j = *net.junction[0];

  // `linkToNetwork` gives a spawn road only its `backRoad`; `nextRoad` is passed over and must
  // still hold the spawner it had before.
  EXPECT_EQ(a.backRoad.get(), &j.transform());
  EXPECT_EQ(a.nextRoad.get(), &net.a->transform());  // a first road keeps its spawner
  EXPECT_EQ(j.laneIn.get(), &a.backwardPoints.back()->transform());
  // The entry from A offers the roads of B and C but not A's own, which leaves the third slot
  // null.
  EXPECT_EQ(j.exits[0].get(), RoadOfSpawner(net.b).forwardEntry.get());
  EXPECT_EQ(j.exits[1].get(), RoadOfSpawner(net.c).forwardEntry.get());
  EXPECT_EQ(j.exits[2].get(), nullptr);

  const std::vector<engine::Ref<CarSpawner>> order{net.a, net.b, net.c};
  EXPECT_EQ(j.spawners, order);
  const Point& point = *a.forwardPoints[0];
  EXPECT_EQ(point.spawners, order);
  EXPECT_EQ(point.choiceBySpawner, (std::vector<int>{0, 0, 0}));
}

TEST_F(Network, JunctionPointLinksAtMostThreeExits) {
  std::vector<Road*> roads;
  JunctionPoint *four = nullptr, *one = nullptr;
  Load([&](NetworkBuilder& network) {
    for (int k = 0; k < 4; ++k)
      roads.push_back(&network.road("R" + std::to_string(k), straightLine(At(100.0f * k, 0), At(100.0f * k, 30))));
    std::vector<std::vector<glm::vec3>> ways;
    // Each way stops half a unit beside its road's forward entry, so the link has to be found by
    // nearness and not by an exact position. The roads stand 100 apart, which leaves no doubt
    // about which is nearest.
    for (Road* road : roads) ways.push_back({At(0, -50), road->forwardEntry->position() + At(0.5f, 0)});
    four = &network.junctionPoint("Four", At(0, -50), ways);
    // R3 is linked here on its own, which shows that `four` leaves it out because its slots are
    // used up and not because the road cannot be reached.
    one = &network.junctionPoint("One", At(0, -80), {ways[3]});
    network.spawnPoint("A", straightLine(At(900, 900), At(900, 930)));
  });
  EXPECT_EQ(four->exits[0].get(), roads[0]->forwardEntry.get());
  EXPECT_EQ(four->exits[1].get(), roads[1]->forwardEntry.get());
  EXPECT_EQ(four->exits[2].get(), roads[2]->forwardEntry.get());
  EXPECT_EQ(one->exits[0].get(), roads[3]->forwardEntry.get());
  EXPECT_EQ(one->exits[1].get(), nullptr);
  EXPECT_EQ(one->exits[2].get(), nullptr);
}

TEST_F(Network, NearestSearchesAndTheirTies) {
  Road* road = nullptr;
  std::vector<engine::Ref<engine::Transform>> list;
  Load([&](NetworkBuilder& network) { road = &network.road("R", straightLine(At(0, 0), At(0, 20))); });
  const glm::vec3 end = road->forwardPoints.back()->transform().position();
  engine::Transform& left = engine.createObject("Left").transform();
  engine::Transform& right = engine.createObject("Right").transform();
  engine::Transform& far = engine.createObject("Far").transform();
  left.setPosition(end + At(-5, 0));
  right.setPosition(end + At(5, 0));
  far.setPosition(end + At(1000, 0));

  // Both are 5 away, so swapping the list swaps the answer: a later equal distance is not smaller
  // and replaces nothing.
  EXPECT_EQ(road->nearestToLaneEnd(true, {&left, &right}), &left);
  EXPECT_EQ(road->nearestToLaneEnd(true, {&right, &left}), &right);
  EXPECT_EQ(road->nearestToLaneEnd(true, {&far}), nullptr);  // the search stops short of 1000
  // Left lies 5 from the forward lane's end and BackEnd past the other end of the road, so a
  // search from the wrong lane would return Left.
  engine::Transform& backEnd = engine.createObject("BackEnd").transform();
  backEnd.setPosition(road->backwardPoints.back()->transform().position() + At(0, -8));
  EXPECT_EQ(road->nearestToLaneEnd(false, {&left, &backEnd}), &backEnd);  // measured from the other lane's end

  const JunctionPoint& entry = engine.createObject("J").addComponent<JunctionPoint>();
  engine::Transform& within = engine.createObject("Within").transform();
  engine::Transform& edge = engine.createObject("Edge").transform();
  // Seen from the entry at the origin, these are 29.9 and 30 away: just inside and exactly on a
  // limit of 30, which is itself excluded.
  within.setPosition(At(0, 29.9f));
  edge.setPosition(At(0, -30));
  EXPECT_EQ(entry.nearestLanePoint({&edge, &within}), &within);
  EXPECT_EQ(entry.nearestLanePoint({&edge}), nullptr);
}

// Where a forward lane leads when an entry object and a junction point lie at the given distances from its end.
struct LinkCase {
  float entry, junction;
  const char* expected;
};

TEST_F(Network, NextRoadPrefersTheJunctionPointOnATie) {
  // With 4 against 6 the entry is strictly nearer and wins; with 5 against 5 the test `toA < toB`
  // fails and the second candidate, the junction point, is taken.
  const LinkCase cases[] = {{4, 6, "ForwardPoint"}, {6, 4, "junctionPoint"}, {5, 5, "junctionPoint"}};
  for (const LinkCase& test : cases) {
    engine::Engine scene{1};
    Road* road = nullptr;
    loadNetworkScene(scene, [&](NetworkBuilder& network) {
      network.pointCatalogue();
      network.routeController();
      road = &network.road("R", straightLine(At(0, 0), At(0, -30)));
      const glm::vec3 end = road->forwardPoints.back()->transform().position();
      for (auto [tag, distance, side] :
           {std::tuple{"ForwardPoint", test.entry, 1.0f}, std::tuple{"junctionPoint", test.junction, -1.0f}}) {
        // Both objects are made inside the build callback, because the catalogue does not pick up
        // objects created after it was filled.
        engine::GameObject& object = scene.createObject(tag);
        object.setTag(tag);
        object.transform().setPosition(end + At(0, side * distance));
      }
    });
    const std::string linked = road->nextRoad ? road->nextRoad->gameObject().tag() : "";
    EXPECT_EQ(linked, test.expected) << test.entry << " / " << test.junction;
  }
}

TEST_F(Network, OnlyAuthoredRoadsLinkAndNothingLinksInTheStartUpScene) {
  Road* player = nullptr;
  Point *start = nullptr, *end = nullptr;
  ThreeWay net;
  Load([&](NetworkBuilder& network) {
    net.build(network);
    start = RoadOfSpawner(net.a).backwardPoints[1];
    end = RoadOfSpawner(net.b).forwardPoints[1];
    player = &network.playerRoad(*start, *end, {At(20, -20)});
  });
  // The road keeps the two points it was drawn between: `linkToNetwork` returns early for a road
  // that is neither a spawn road nor under a parent tagged Road.
  EXPECT_EQ(player->nextRoad.get(), &end->transform());
  EXPECT_EQ(player->backRoad.get(), &start->transform());

  engine::Engine splash{1};
  JunctionPoint* entry = nullptr;
  Road* road = nullptr;
  splash.registerScene("_SplashScene", [&](engine::Engine& scene) {
    NetworkBuilder network(scene);
    network.pointCatalogue();
    road = &network.road("R", straightLine(At(0, 0), At(0, 30)));
    entry = network.junction("J", {{road, RoadEnd::end}})[0];
    network.spawnPoint("A", straightLine(At(50, 0), At(80, 0)));
  });
  splash.loadScene("_SplashScene");
  splash.advance(0.02f);
  EXPECT_EQ(road->nextRoad.get(), nullptr);
  EXPECT_EQ(entry->laneIn.get(), nullptr);
  EXPECT_TRUE(entry->spawners.empty());
  EXPECT_TRUE(road->forwardPoints[0]->spawners.empty());
}

TEST_F(Network, StartUpOrderHoldsWhateverTheCreationOrder) {
  ThreeWay net;
  RouteController* routes = nullptr;
  loadNetworkScene(engine, [&](NetworkBuilder& network) {
    // The route controller comes first and the catalogue last, unlike in `Load`, so only the
    // components' execution order can bring the catalogue in ahead of the links.
    routes = &network.routeController();
    net.build(network);
    network.pointCatalogue();
  });
  EXPECT_EQ(GameSession::Of(engine).pointCatalogue->junctionPoints.size(), 3u);
  // Three roads with two lanes of three points each make 18.
  EXPECT_EQ(GameSession::Of(engine).pointCatalogue->lanePoints.size(), 18u);
  ASSERT_EQ(routes->allRoutes.size(), 3u);
  EXPECT_EQ(routes->allRoutes[0].routes.size(), 2u);
}

TEST_F(Network, EmptyRoadReportsItsLengthAsCongestion) {
  // Points per lane and the figure they give by whole-number division, points * 3 / 7: 2 gives 6 /
  // 7 = 0, 5 gives 15 / 7 = 2 and 10 gives 30 / 7 = 4.
  const std::pair<int, float> cases[] = {{2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {10, 4}};
  std::vector<Road*> roads;
  Load([&](NetworkBuilder& network) {
    for (auto [points, expected] : cases)
      roads.push_back(&network.road("R", straightLine(At(0, 0), At(0, 40), points)));
  });
  engine.advance(0.02f);
  for (std::size_t i = 0; i < roads.size(); ++i) {
    EXPECT_EQ(roads[i]->forwardCongestion, cases[i].second) << cases[i].first;
    EXPECT_EQ(roads[i]->backwardCongestion, cases[i].second) << cases[i].first;
  }
}

TEST_F(Network, RoadCountsItsCarsUntilTheyNearTheFarEntry) {
  Road* road = nullptr;
  Load([&](NetworkBuilder& network) { road = &network.road("R", straightLine(At(0, 0), At(0, 100), 5)); });
  const glm::vec3 forwardEntry = road->forwardEntry->position();
  const glm::vec3 backwardEntry = road->backwardEntry->position();
  engine::Transform& staying = engine.createObject("AtTheLimit").transform();
  engine::Transform& leaving = engine.createObject("Near").transform();
  engine::Transform& behind = engine.createObject("Behind").transform();
  // Cars that came in forward leave by the backward entry. With `leaveDistance` at 15, a car
  // exactly 15 away stays and one at 14.9 is dropped.
  staying.setPosition(backwardEntry + At(0, -15));
  leaving.setPosition(backwardEntry + At(0, -14.9f));
  behind.setPosition(backwardEntry + At(0, -50));
  road->registerCar(staying, true, nullptr);
  road->registerCar(leaving, true, nullptr);
  road->registerCar(behind, true, nullptr);

  engine.advance(0.25f);
  ASSERT_EQ(road->cars.size(), 2u);
  EXPECT_EQ(road->cars[0].car.get(), &staying);
  // The entry after the dropped one was advanced too.
  EXPECT_FLOAT_EQ(road->cars[1].seconds, 0.25f);
  EXPECT_FLOAT_EQ(road->forwardCongestion, 0.25f);
  // Once a car is listed, a direction without one reports 0, not the figure for an empty road,
  // which would be 2 for these 5 points.
  EXPECT_EQ(road->backwardCongestion, 0);

  engine::Transform& oncoming = engine.createObject("Oncoming").transform();
  oncoming.setPosition(forwardEntry + At(0, 40));
  road->registerCar(oncoming, false, nullptr);
  EXPECT_EQ(road->newestCarIndex(false), 2);
  EXPECT_EQ(road->newestCarIndex(true), 1);
  road->unregisterCar(staying);
  EXPECT_EQ(road->cars.size(), 2u);
}

TEST_F(Network, CarMovingOnUnregistersFromItsLastRoad) {
  Road *first = nullptr, *second = nullptr;
  Load([&](NetworkBuilder& network) {
    first = &network.road("R1", straightLine(At(0, 0), At(0, 100)));
    second = &network.road("R2", straightLine(At(50, 0), At(50, 100)));
  });
  engine::Transform& car = engine.createObject("Car").transform();
  first->registerCar(car, true, nullptr);
  second->registerCar(car, true, first);
  EXPECT_TRUE(first->cars.empty());
  ASSERT_EQ(second->cars.size(), 1u);
  // Coming back onto the same road drops its oldest entry there.
  second->registerCar(car, false, second);
  ASSERT_EQ(second->cars.size(), 1u);
  // The surviving entry is the new one: entering backward sets the flag, whereas the dropped
  // forward entry had it unset.
  EXPECT_TRUE(second->cars[0].leavesByForwardEntry);
}

TEST_F(Network, ActivePointWatchesTheLaneAheadOfIt) {
  Road *road = nullptr, *other = nullptr;
  Load([&](NetworkBuilder& network) {
    road = &network.road("R", straightLine(At(0, 0), At(0, 60)));
    other = &network.road("O", straightLine(At(40, 0), At(40, 60)));
  });
  Point& watcher = *road->forwardPoints[1];
  Point& idle = *road->forwardPoints[0];
  // Set by hand as a marker: a cast with nothing in reach would clear it, so it shows later
  // whether this point ever cast.
  idle.laneCarAtPoint = true;
  watcher.setActive(true);
  // The ray ends 4 ahead of the point, so a car 3 ahead is within reach.
  const glm::vec3 ahead = watcher.transform().position() + watcher.transform().forward() * 3.0f;

  engine::Transform& onOther = addCar(ahead, other->spline);
  engine.advance(0.02f);
  EXPECT_FALSE(watcher.laneCarAtPoint);
  EXPECT_EQ(watcher.lastCarSeen.get(), &onOther);
  engine.destroy(onOther.gameObject());
  engine.advance(0.02f);

  engine::Transform& onLane = addCar(ahead, road->spline);
  engine.advance(0.02f);
  EXPECT_TRUE(watcher.laneCarAtPoint);
  EXPECT_EQ(watcher.lastCarSeen.get(), &onLane);
  EXPECT_TRUE(idle.laneCarAtPoint);  // inactive points never cast

  engine.destroy(onLane.gameObject());
  engine.advance(0.02f);
  engine.advance(0.02f);
  EXPECT_FALSE(watcher.laneCarAtPoint);
  EXPECT_EQ(watcher.lastCarSeen.get(), nullptr);
}

}  // namespace
}  // namespace jamless
