#include "game/levels/grove.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/spline/spline.h"
#include "game/session/game_session.h"

namespace jamless {
namespace {

// Trees of height 8 (crowns reaching 2.8 from their trunks) beside where a player road of width 7 will run along
// z = 0: one right on it, one whose crown just reaches over its edge, one just clear and one far off.
class GroveBesideARoad : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& trees = engine.createObject("Trees");
    for (const float x : {0.0f, 6.0f, 6.5f, 40.0f}) {
      engine::GameObject& tree = trees.createChild("Tree");
      tree.transform().setPosition({x, 0, 10});
      tree.transform().setLocalScale(glm::vec3(8));
    }
    trees.addComponent<Grove>();
    grove = &trees;
  }
  void buildRoad(std::vector<glm::vec3> points) {
    engine::GameObject& road = engine.createObject("PlayerRoad");
    std::vector<engine::SplinePoint> controls;
    for (const glm::vec3& point : points) controls.push_back({point, {0, 1, 0}});
    road.addComponent<engine::Spline>().setPoints(controls);
    GameSession::Of(engine).publish(PlayerRoadBuilt{{}, {}, static_cast<int>(points.size()), &road});
  }
  std::vector<bool> standing() const {
    std::vector<bool> up;
    for (int i = 0; i < grove->transform().childCount(); ++i)
      up.push_back(grove->transform().child(i)->gameObject().activeSelf());
    return up;
  }

  engine::Engine engine;
  engine::GameObject* grove = nullptr;
};

TEST_F(GroveBesideARoad, TreesWhoseCrownsReachOverANewPlayerRoadGiveWay) {
  buildRoad({{-20, 0, 0}, {0, 0, 20}, {20, 0, 40}});  // crosses z = 10 at x = -10: clear of every tree
  EXPECT_EQ(standing(), (std::vector<bool>{true, true, true, true}));

  buildRoad({{0, 0, -20}, {0, 0, 0}, {0, 0, 30}});  // straight over the first tree, between two control points
  EXPECT_EQ(standing(), (std::vector<bool>{false, false, true, true}));
}

TEST_F(GroveBesideARoad, AGroveGoneWithItsLevelHearsNoMoreRoads) {
  engine.destroy(*grove);
  engine.advance(1.0f / 60);
  grove = nullptr;
  engine::GameObject& road = engine.createObject("PlayerRoad");
  road.addComponent<engine::Spline>();
  GameSession::Of(engine).publish(PlayerRoadBuilt{{}, {}, 0, &road});  // must not reach the destroyed grove
}

}  // namespace
}  // namespace jamless
