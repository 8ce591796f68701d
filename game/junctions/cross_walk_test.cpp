/*
 * Runs a crosswalk site frame by frame. One test checks each walker's settings and shifted
 * waypoints, then watches its movement for direction and lap time; the other toggles the offer and
 * checks that only the markers change while the pedestrians stay the same objects.
 */
#include "game/junctions/cross_walk.h"

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/renderers.h"
#include "game/junctions/junction_fixtures.h"
#include "game/junctions/pedestrian.h"

namespace jamless {
namespace {

using testing::kFrame;

// EngineScene is the first base, so its engine exists before CrossWalkSite builds the site in it.
struct CrossWalkScene : testing::EngineScene, testing::CrossWalkSite {
  explicit CrossWalkScene(int pedestrians) : CrossWalkSite(engine, pedestrians) {}
};

TEST(CrossWalk, FourPedestriansWalkTwoWaysFacingAheadWithLapsOfOneToOneAndAHalfMoveTimes) {
  CrossWalkScene scene(4);
  scene.run(2);
  const CrossWalk::Path& path = scene.crossWalk.pathOnRoad;
  ASSERT_EQ(scene.crossWalk.pedestrians.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Pedestrian& walk = scene.walker(i);
    EXPECT_EQ(walk.direction, i % 2 == 0 ? 1 : -1);
    EXPECT_EQ(walk.lapSeconds, 5);
    EXPECT_EQ(walk.offset.y, 0);
    EXPECT_NEAR(glm::length(walk.offset), 1.2f, 1e-5f);
    // Forward walkers leave out the last waypoint, reverse ones the first.
    const std::vector<int> expected = i % 2 == 0 ? std::vector<int>{0, 1, 2} : std::vector<int>{3, 2, 1};
    ASSERT_EQ(walk.pathPositions.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      // One offset shifts the whole walk, so the walker keeps the same distance from each
      // waypoint.
      const glm::vec3 along = path[expected[k]]->position() + walk.offset;
      EXPECT_NEAR(glm::distance(walk.pathPositions[k], along), 0, 1e-5f);
    }
  }

  std::vector<glm::vec3> last(4);
  std::vector<std::vector<double>> restarts(4);
  for (int i = 0; i < 4; ++i) last[i] = scene.walker(i).transform().position();
  // At 64 frames a second this is 16 seconds, enough for two of the longest laps, 7.5 seconds
  // each.
  for (int frame = 0; frame < 64 * 16; ++frame) {
    scene.run(1);
    for (int i = 0; i < 4; ++i) {
      const engine::Transform& body = scene.walker(i).transform();
      const glm::vec3 step = body.position() - last[i];
      last[i] = body.position();
      // A lap covers about 11.4 units in at least 5 seconds, on average under 0.04 a frame, so a
      // step above 1 is the jump back to the start.
      if (glm::length(step) > 1) {
        restarts[i].push_back(scene.engine.time().time());
      } else if (glm::length(step) > 0) {
        EXPECT_GT(glm::dot(glm::normalize(step), body.forward()), 0) << i << " walks backwards";
        EXPECT_NEAR(body.forward().y, 0, 1e-5f);
      }
    }
  }
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_GE(restarts[i].size(), 2u);
    for (std::size_t lap = 1; lap < restarts[i].size(); ++lap) {
      const double time = restarts[i][lap] - restarts[i][lap - 1];
      // The bounds are 1 and 1.5 times lapSeconds, with one frame of slack because a restart is
      // only noticed after a frame.
      EXPECT_GE(time, 5 - kFrame);
      EXPECT_LE(time, 7.5 + kFrame);
    }
  }
}

TEST(CrossWalk, OfferingAndWithdrawingTheSiteOnlyShowsOrHidesItsMarkers) {
  CrossWalkScene scene(2);
  scene.run(1);
  EXPECT_FALSE(scene.crossWalk.arrow->activeSelf());
  EXPECT_FALSE(scene.crossWalk.buildBox->enabled());
  const auto first = scene.crossWalk.pedestrians;
  for (bool offered : {true, false}) {
    SCOPED_TRACE(offered);
    scene.crossWalk.isOffered = offered;
    scene.crossWalk.showOffer(false);
    EXPECT_EQ(scene.crossWalk.arrow->activeSelf(), offered);
    EXPECT_EQ(scene.crossWalk.pointer->activeSelf(), offered);
    EXPECT_EQ(scene.crossWalk.pedestrians, first);
  }
  scene.run(1);
  // Counted in the engine as well, so an extra pedestrian missing from the site's list would show.
  EXPECT_EQ(scene.engine.findAll<Pedestrian>().size(), 2u);
}

}  // namespace
}  // namespace jamless
