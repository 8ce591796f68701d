#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/renderers.h"
#include "game/roads/network_fixture.h"
#include "game/roads/route_controller.h"

namespace jamless {
namespace {

using testing_networks::At;
using testing_networks::Labels;
using testing_networks::ThreeWay;
using Lane = std::vector<engine::Ref<Point>>;

Lane Slice(const Lane& lane, std::size_t from, std::size_t to) { return Lane(lane.begin() + from, lane.begin() + to); }

class RouteTracer : public ::testing::Test {
 protected:
  // Loads and links the network with a route controller that is created but never started, so that attempts can
  // be traced one by one.
  RouteController& Trace(const std::function<void(NetworkBuilder&)>& build) {
    RouteController* routes = nullptr;
    loadNetworkScene(engine, [&](NetworkBuilder& network) {
      network.pointCatalogue();
      build(network);
      routes = &network.routeController();
      routes->setEnabled(false);
    });
    return *routes;
  }
  // Loads the network with its route controller: the table is built in the first frame.
  RouteController& Build(const std::function<void(NetworkBuilder&)>& build) {
    RouteController* routes = nullptr;
    loadNetworkScene(engine, [&](NetworkBuilder& network) {
      network.pointCatalogue();
      build(network);
      routes = &network.routeController();
    });
    return *routes;
  }
  static bool Attempt(RouteController& routes, int spawner) {
    routes.resetTracer();
    return routes.traceRoute(spawner);
  }

  engine::Engine engine{7};
};

Road& RoadOfSpawner(const CarSpawner* spawner) { return NetworkBuilder::firstRoadOf(*spawner); }

TEST_F(RouteTracer, WorkedExampleFindsBothExitsThenStopsAtTheDeadEnd) {
  ThreeWay net;
  RouteController& routes = Build([&](NetworkBuilder& network) { net.build(network); });
  const Road& a = RoadOfSpawner(net.a);
  const Road& b = RoadOfSpawner(net.b);
  const Road& c = RoadOfSpawner(net.c);

  ASSERT_EQ(routes.allRoutes.size(), 3u);
  const auto& row = routes.allRoutes[0];
  EXPECT_EQ(row.origin.get(), net.a);
  ASSERT_EQ(row.routes.size(), 2u);
  EXPECT_EQ(Labels(row.routes[0].points), Labels({a.backwardPoints, b.forwardPoints}));
  EXPECT_EQ(row.routes[0].destination.get(), net.b);
  EXPECT_EQ(Labels(row.routes[1].points), Labels({a.backwardPoints, c.forwardPoints}));
  EXPECT_EQ(row.routes[1].destination.get(), net.c);
  // The dead end leaves the counter past the last exit, with nothing decided before it to carry to.
  EXPECT_EQ(net.junction[0]->choiceBySpawner[0], 2);
  EXPECT_EQ(net.junction[0]->choiceBySpawner[1], 0);
  EXPECT_EQ(routes.allRoutes[1].routes.size(), 2u);
  EXPECT_EQ(routes.allRoutes[2].routes.size(), 2u);
  // Each stored route owns its list.
  routes.tracedPoints.clear();
  EXPECT_EQ(row.routes[0].points.size(), 6u);
}

TEST_F(RouteTracer, FirstAttemptTakesExitOneAndAdvancesItsCounter) {
  ThreeWay net;
  RouteController& routes = Trace([&](NetworkBuilder& network) { net.build(network); });
  ASSERT_TRUE(Attempt(routes, 0));
  EXPECT_EQ(routes.reachedSpawner.get(), net.b);
  EXPECT_EQ(routes.tracedPoints.size(), 6u);
  EXPECT_EQ(net.junction[0]->choiceBySpawner[0], 1);
  ASSERT_TRUE(Attempt(routes, 0));
  EXPECT_EQ(routes.reachedSpawner.get(), net.c);
  EXPECT_FALSE(Attempt(routes, 0));
  EXPECT_EQ(routes.lastJunctionDecided.get(), net.junction[0]);
  EXPECT_FALSE(Attempt(routes, 0));
  EXPECT_EQ(net.junction[0]->choiceBySpawner[0], 2);
}

// A to the south and C to the west of J0; J0's east exit is the backward lane of R, which leads to J1 and on to B.
struct CarryNetwork {
  CarSpawner *a, *b, *c;
  Road* r;
  std::vector<JunctionPoint*> j0, j1;
  void build(NetworkBuilder& network) {
    a = &network.spawnPoint("A", straightLine(At(0, -8), At(0, -30)));
    c = &network.spawnPoint("C", straightLine(At(-8, 0), At(-30, 0)));
    r = &network.road("R", straightLine(At(60, 0), At(8, 0)));
    b = &network.spawnPoint("B", straightLine(At(68, 0), At(90, 0)));
    j0 = network.junction(
        "J0", {{&RoadOfSpawner(a), RoadEnd::start}, {r, RoadEnd::end}, {&RoadOfSpawner(c), RoadEnd::start}});
    j1 = network.junction("J1", {{r, RoadEnd::start}, {&RoadOfSpawner(b), RoadEnd::start}});
  }
};

TEST_F(RouteTracer, DeadEndCarriesToTheJunctionDecidedAtBefore) {
  CarryNetwork net;
  RouteController& routes = Trace([&](NetworkBuilder& network) { net.build(network); });
  const Road& a = RoadOfSpawner(net.a);

  ASSERT_TRUE(Attempt(routes, 0));
  // An exit onto a backward-lane entry is walked as that lane.
  EXPECT_EQ(Labels(routes.tracedPoints),
            Labels({a.backwardPoints, net.r->backwardPoints, RoadOfSpawner(net.b).forwardPoints}));
  EXPECT_EQ(net.j1[0]->choiceBySpawner[0], 1);
  EXPECT_EQ(net.j0[0]->choiceBySpawner[0], 0);

  EXPECT_FALSE(Attempt(routes, 0));  // J1 has no second way
  EXPECT_EQ(net.j0[0]->choiceBySpawner[0], 1);
  EXPECT_EQ(routes.lastJunctionDecided.get(), net.j1[0]);

  ASSERT_TRUE(Attempt(routes, 0));
  EXPECT_EQ(routes.reachedSpawner.get(), net.c);
  EXPECT_EQ(net.j0[0]->choiceBySpawner[0], 2);
  // Only lane steps mark the point before a junction point.
  EXPECT_FALSE(net.r->backwardPoints.back()->leadsIntoJunction);
}

TEST_F(RouteTracer, CarryNetworkTableHoldsOneRoutePerExitReached) {
  CarryNetwork net;
  RouteController& routes = Build([&](NetworkBuilder& network) { net.build(network); });
  const auto& row = routes.allRoutes[0].routes;
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[0].destination.get(), net.b);
  EXPECT_EQ(row[1].destination.get(), net.c);
}

// A's backward lane enters R's backward lane, which leads to J and on to B (north) or C (east). A player road runs
// from the middle of A's backward lane to the middle of R's.
struct BranchNetwork {
  CarSpawner *a, *b, *c;
  Road *r, *player;
  std::vector<JunctionPoint*> j;
  Point* branch() const { return RoadOfSpawner(a).backwardPoints[1]; }
  Point* arrival() const { return r->backwardPoints[2]; }
  void build(NetworkBuilder& network) {
    a = &network.spawnPoint("A", straightLine(At(0, -2), At(0, -30), 4));
    r = &network.road("R", straightLine(At(0, 40), At(0, 2), 5));
    b = &network.spawnPoint("B", straightLine(At(0, 48), At(0, 80)));
    c = &network.spawnPoint("C", straightLine(At(6, 44), At(30, 44)));
    j = network.junction(
        "J", {{r, RoadEnd::start}, {&RoadOfSpawner(b), RoadEnd::start}, {&RoadOfSpawner(c), RoadEnd::start}});
    player = &network.playerRoad(*branch(), *arrival(), {At(10, -10), At(10, 10)});
  }
};

TEST_F(RouteTracer, StopAndSwitchTurnsIntoAnOpenBranchThenPassesIt) {
  BranchNetwork net;
  RouteController& routes = Trace([&](NetworkBuilder& network) { net.build(network); });
  const Lane& a = RoadOfSpawner(net.a).backwardPoints;
  const Lane& r = net.r->backwardPoints;
  const Lane& b = RoadOfSpawner(net.b).forwardPoints;

  ASSERT_TRUE(Attempt(routes, 0));
  // Arriving in the middle of a backward lane, the route goes on along it to the lane's exit.
  EXPECT_EQ(Labels(routes.tracedPoints), Labels({Slice(a, 0, 2), net.player->forwardPoints, Slice(r, 2, 5), b}));
  EXPECT_EQ(net.branch()->choiceBySpawner[0], 1);
  EXPECT_EQ(routes.lastBranchDecided.get(), net.branch());
  EXPECT_EQ(net.player->forwardPoints[0]->gameObject().name(), "0_Point");
  EXPECT_EQ(net.player->forwardPoints[1]->gameObject().name(), "1_Point");
  EXPECT_FALSE(r.back()->leadsIntoJunction);  // reached by the point step

  ASSERT_TRUE(Attempt(routes, 0));
  EXPECT_EQ(Labels(routes.tracedPoints), Labels({a, r, RoadOfSpawner(net.c).forwardPoints}));
  // Reached by the backward-entry step: the last lane point before the junction point is marked.
  EXPECT_TRUE(r.back()->leadsIntoJunction);
  EXPECT_FALSE(a.back()->leadsIntoJunction);

  // The first road's branch walk counts every point it appends, renamed or not.
  net.branch()->choiceBySpawner[0] = 0;
  EXPECT_EQ(routes.pointNumber, 2);
  Attempt(routes, 0);
  EXPECT_EQ(routes.pointNumber, 4);
  EXPECT_EQ(net.player->forwardPoints[0]->gameObject().name(), "0_Point");
}

TEST_F(RouteTracer, BranchNetworkTableHoldsTheBranchRouteFirst) {
  BranchNetwork net;
  RouteController& routes = Build([&](NetworkBuilder& network) { net.build(network); });
  const auto& row = routes.allRoutes[0].routes;
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[0].points.size(), 10u);
  EXPECT_EQ(row[0].destination.get(), net.b);
  EXPECT_EQ(row[1].destination.get(), net.c);
}

// A reaches B's first road through J and R; on B's forward lane a player road starts whose own second point starts
// another player road.
struct ChainedBranches {
  CarSpawner *a, *b;
  Road *r, *first, *second;
  std::vector<JunctionPoint*> j;
  void build(NetworkBuilder& network) {
    a = &network.spawnPoint("A", straightLine(At(0, -8), At(0, -30)));
    r = &network.road("R", straightLine(At(8, 0), At(40, 0)));
    b = &network.spawnPoint("B", straightLine(At(42, 0), At(82, 0), 5));
    j = network.junction("J", {{&RoadOfSpawner(a), RoadEnd::start}, {r, RoadEnd::start}});
    const Lane& lane = RoadOfSpawner(b).forwardPoints;
    first = &network.playerRoad(*lane[1], *lane[3], {At(55, -10), At(60, -12), At(65, -10)});
    second = &network.playerRoad(*first->forwardPoints[1], *lane[4], {At(66, -18), At(74, -16)});
  }
};

TEST_F(RouteTracer, ContinueAndMarkClosesAPassedBranchAtOnceAndWalksOn) {
  ChainedBranches net;
  RouteController& routes = Trace([&](NetworkBuilder& network) { net.build(network); });
  const Lane& b = RoadOfSpawner(net.b).forwardPoints;
  Point* firstBranch = b[1];
  Point* secondBranch = net.first->forwardPoints[1];

  ASSERT_TRUE(Attempt(routes, 0));
  EXPECT_EQ(Labels(routes.tracedPoints),
            Labels({RoadOfSpawner(net.a).backwardPoints, net.r->forwardPoints, Slice(b, 0, 2), net.first->forwardPoints,
                    net.second->forwardPoints, Slice(b, 4, 5)}));
  EXPECT_EQ(firstBranch->choiceBySpawner[0], 1);
  EXPECT_EQ(secondBranch->choiceBySpawner[0], 1);
  EXPECT_EQ(routes.lastBranchDecided.get(), secondBranch);
  EXPECT_EQ(net.j[0]->choiceBySpawner[0], 1);
}

TEST_F(RouteTracer, LoopWithoutJunctionsUsesUpEveryStepAndChangesNoCounter) {
  CarSpawner* a = nullptr;
  RouteController& routes = Trace([&](NetworkBuilder& network) {
    a = &network.spawnPoint("A", straightLine(At(2, -8), At(2, -30)));
    const glm::vec3 corners[] = {At(0, 0), At(40, 0), At(40, 40), At(0, 40)};
    for (int k = 0; k < 4; ++k) {
      const glm::vec3 from = corners[k], to = corners[(k + 1) % 4];
      const glm::vec3 along = glm::normalize(to - from);
      network.road("Ring" + std::to_string(k), straightLine(to - along * 5.0f, from + along * 5.0f));
    }
  });
  EXPECT_FALSE(Attempt(routes, 0));
  // The first step walks A's lane, each of the other 55 one ring road's lane.
  EXPECT_EQ(routes.tracedPoints.size(), 3u + 55u * 3u);
  for (const Point* point : engine.findAll<Point>())
    for (int used : point->choiceBySpawner) EXPECT_EQ(used, 0);

  routes.onStart();
  EXPECT_TRUE(routes.allRoutes[0].routes.empty());
}

TEST_F(RouteTracer, RoadBackToItsOwnSpawner) {
  CarSpawner* a = nullptr;
  RouteController& routes = Build([&](NetworkBuilder& network) {
    a = &network.spawnPoint("A", straightLine(At(0, -8), At(0, -30)));
    const Road& road = RoadOfSpawner(a);
    network.junctionPoint("U-turn", At(2.2f, -6), {{At(0, -8), road.forwardEntry->position()}});
  });
  const auto& row = routes.allRoutes[0].routes;
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0].destination.get(), a);
  EXPECT_EQ(Labels(row[0].points), Labels({RoadOfSpawner(a).backwardPoints, RoadOfSpawner(a).forwardPoints}));
}

TEST_F(RouteTracer, DuplicatesAreNeitherNewNorFailuresUpToTheAttemptCap) {
  ThreeWay net;
  RouteController& routes = Trace([&](NetworkBuilder& network) { net.build(network); });
  // A's lane leads straight onto a closed branch point of B's forward lane: every attempt traces the same route and
  // advances that point's counter once.
  Road& a = RoadOfSpawner(net.a);
  Point& closed = *RoadOfSpawner(net.b).forwardPoints[1];
  a.backRoad = closed.transform();
  closed.setActive(true);
  closed.startsPlayerRoad = true;
  closed.choiceBySpawner = {1, 1, 1};
  routes.setEnabled(true);
  engine.advance(0.02f);

  ASSERT_EQ(routes.allRoutes[0].routes.size(), 1u);
  EXPECT_EQ(closed.choiceBySpawner[0], 1 + 51);
}

TEST_F(RouteTracer, SpliceTakesTheNewRoadBetweenItsEnds) {
  Road* road = nullptr;
  Road* added = nullptr;
  RouteController& routes = Trace([&](NetworkBuilder& network) {
    road = &network.road("R", straightLine(At(0, 0), At(50, 0), 6));
    added = &network.playerRoad(*road->forwardPoints[1], *road->forwardPoints[4], {At(15, -10), At(35, -10)});
  });
  const Lane& lane = road->forwardPoints;
  const Lane& x = added->forwardPoints;
  Point& start = *lane[1];
  Point& end = *lane[4];
  const Lane a{lane[0]}, s{lane[1]}, b{lane[2]}, c{lane[3]}, e{lane[4]}, d{lane[5]};
  struct Case {
    std::vector<Lane> route, spliced;
  };
  const Case cases[] = {
      {{a, s, b, c, e, d}, {a, s, x, e, d}},
      {{a, e, b, s, c}, {a, e, b, s, x}},
      {{}, {}},
  };
  const auto join = [](const std::vector<Lane>& parts) {
    Lane joined;
    for (const Lane& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
  };
  for (const Case& test : cases)
    EXPECT_EQ(Labels(routes.spliceThroughPlayerRoad(join(test.route), start, end)), Labels(join(test.spliced)));
  EXPECT_EQ(routes.spliceThroughPlayerRoad(Lane(600, lane[0]), start, end).size(), 502u);

  routes.allRoutes = {{nullptr, {{join({a, s, b, c, e, d}), nullptr}, {join({a, s, b}), nullptr}}},
                      {nullptr, {{join({e, s, c}), nullptr}}}};
  routes.addPlayerRoadRoutes(start, end);
  ASSERT_EQ(routes.allRoutes[0].routes.size(), 3u);  // a route with S but not E is left alone
  EXPECT_EQ(Labels(routes.allRoutes[0].routes[2].points), Labels(join({a, s, x, e, d})));
  ASSERT_EQ(routes.allRoutes[1].routes.size(), 2u);
  EXPECT_EQ(Labels(routes.allRoutes[1].routes[1].points), Labels(join({e, s, x})));
}

TEST_F(RouteTracer, DebugKeysTraceOnceAndRedrawTheLines) {
  ThreeWay net;
  RouteController& routes = Build([&](NetworkBuilder& network) { net.build(network); });
  routes.debugLineMaterial = engine::makeMaterial("DebugLine");
  const auto press = [&](const char* key) {
    engine.input().pressKey(key);
    engine.advance(0.02f);
    engine.input().releaseKey(key);
    engine.advance(0.02f);
  };

  press("D");
  press("D");
  const auto rows = engine.findWithTag("DebugLine");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1]->name(), "Route_1");
  ASSERT_EQ(rows[1]->childCount(), 2);
  const auto* line = rows[1]->child(0)->getComponent<engine::LineRenderer>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->startColor(), engine::Color::blue);
  EXPECT_EQ(line->material(), routes.debugLineMaterial);
  const auto& route = routes.allRoutes[1].routes[0].points;
  ASSERT_EQ(line->positionCount(), static_cast<int>(route.size()));
  EXPECT_EQ(line->positions().front(), route.front()->transform().position());

  press("S");
  // One attempt for the first spawner: it runs into the exhausted junction and stores nothing.
  EXPECT_EQ(Labels(routes.tracedPoints), Labels(RoadOfSpawner(net.a).backwardPoints));
  EXPECT_EQ(routes.allRoutes[0].routes.size(), 2u);
}

}  // namespace
}  // namespace jamless
