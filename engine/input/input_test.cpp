/*
 * Checks the one-change-per-frame rule of Input, and the touch, pointer and screen handling around
 * it. Most tests play the host themselves: they post events, read the state as a game would during
 * the frame, then call endFrame() to step on. The last one leaves that step to Engine and watches
 * through a component.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

// Button 0 as a frame sees it: "D" went down, "H" held, "U" went up.
std::string seen(const Input& input) {
  std::string state;
  if (input.mouseButtonDown(0)) state += 'D';
  if (input.mouseButton(0)) state += 'H';
  if (input.mouseButtonUp(0)) state += 'U';
  return state;
}

TEST(Input, EveryPressAndReleaseIsSeenOncePerFrameInOrder) {
  struct Case {
    const char* name;
    // Entry i is posted before frame i, and frames[i] is what that frame must see; empty entries
    // give waiting events time to drain.
    std::vector<std::string> hostBeforeFrame;  // 'd' press, 'u' release
    std::vector<std::string> frames;
  };
  // In "dudu" only the first d applies at once. Each endFrame() then lets one more event in, so
  // four events take four frames, and the fifth shows the edges gone.
  const Case cases[] = {
      {"held over frames", {"d", "", "u", ""}, {"DH", "H", "U", ""}},
      {"tap between two frames", {"du", "", ""}, {"DH", "U", ""}},
      {"two taps between two frames", {"dudu", "", "", "", ""}, {"DH", "U", "DH", "U", ""}},
      {"release then press between frames", {"d", "ud", "", ""}, {"DH", "U", "DH", "H"}},
      {"repeated press is one press", {"dd", "d", "u"}, {"DH", "H", "U"}},
      {"release without press", {"u", ""}, {"", ""}},
  };
  for (const Case& c : cases) {
    Input input;
    std::vector<std::string> frames;
    for (const std::string& actions : c.hostBeforeFrame) {
      for (char action : actions) action == 'd' ? input.pointerDown(0, {1, 2}) : input.pointerUp(0, {1, 2});
      // Read before endFrame(), which clears the edges being checked.
      frames.push_back(seen(input));
      input.endFrame();
    }
    EXPECT_EQ(frames, c.frames) << c.name;
  }
}

TEST(Input, DelayedReleaseKeepsItsOwnPosition) {
  Input input;
  input.pointerDown(0, {10, 20});
  input.pointerUp(0, {30, 40});
  // The release is still waiting, so its position must not show yet.
  EXPECT_EQ(input.mousePosition(), glm::vec2(10, 20));
  input.endFrame();
  EXPECT_TRUE(input.mouseButtonUp(0));
  EXPECT_EQ(input.mousePosition(), glm::vec2(30, 40));
}

TEST(Input, ButtonsAndKeysAreIndependentAndUnknownOnesReadAsUp) {
  Input input;
  input.pointerDown(1, {0, 0});
  input.pressKey("D");
  input.releaseKey("D");
  EXPECT_TRUE(input.mouseButtonDown(1));
  EXPECT_FALSE(input.mouseButton(0));
  // Button 7 is outside the range and reads as never pressed.
  EXPECT_FALSE(input.mouseButton(7));
  EXPECT_TRUE(input.keyDown("D"));
  EXPECT_TRUE(input.key("D"));
  EXPECT_FALSE(input.key("S"));
  input.endFrame();
  // Only the edge ends with the frame; button 1 stays held because nothing released it.
  EXPECT_TRUE(input.mouseButton(1));
  EXPECT_TRUE(input.keyUp("D"));
  EXPECT_FALSE(input.key("D"));
}

TEST(Input, TouchPhasesFollowFramesAndTheFirstFingerDrivesThePointer) {
  Input input;
  input.touchBegan(7, {100, 100});
  // Finger 7 is already down, so finger 8 is listed but leaves button 0 and the pointer alone.
  input.touchBegan(8, {300, 100});
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touch(0)->phase, TouchPhase::Began);
  EXPECT_EQ(seen(input), "DH");
  EXPECT_EQ(input.touch(2), nullptr);

  input.endFrame();
  EXPECT_EQ(input.touch(0)->phase, TouchPhase::Stationary);
  input.touchMoved(7, {110, 100});
  input.touchMoved(7, {120, 105});
  input.touchMoved(8, {290, 100});
  EXPECT_EQ(input.touch(0)->phase, TouchPhase::Moved);
  // Both moves add up within the frame: 10 + 10 across and 0 + 5 up.
  EXPECT_EQ(input.touch(0)->deltaPosition, glm::vec2(20, 5));
  EXPECT_EQ(input.mousePosition(), glm::vec2(120, 105));  // the second finger does not move the pointer

  input.endFrame();
  EXPECT_EQ(input.touch(0)->deltaPosition, glm::vec2(0));
  input.touchEnded(8, {290, 100});
  EXPECT_EQ(input.touch(1)->phase, TouchPhase::Ended);
  // Finger 8 never drove the pointer, so its lift leaves button 0 held.
  EXPECT_EQ(seen(input), "H");
  // Applies at once: the touch began in an earlier frame and button 0 has not changed in this one.
  input.touchCanceled(7, {120, 105});
  EXPECT_EQ(input.touch(0)->phase, TouchPhase::Canceled);
  EXPECT_EQ(seen(input), "U");

  input.endFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(Input, TouchTappedBetweenTwoFramesBeginsThenEnds) {
  Input input;
  input.touchBegan(1, {5, 5}, 2);
  // Has to wait, since the touch is still in its Began frame.
  input.touchEnded(1, {6, 5});
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0)->phase, TouchPhase::Began);
  EXPECT_EQ(input.touch(0)->tapCount, 2);
  input.endFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0)->phase, TouchPhase::Ended);
  // The delta comes from the end event itself, 6 - 5 across, applied after endFrame() had reset
  // it.
  EXPECT_EQ(input.touch(0)->deltaPosition, glm::vec2(1, 0));
  EXPECT_EQ(seen(input), "U");
  input.endFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(Input, SafeAreaStaysOnScreen) {
  Input input;
  // The left edge rises from -10 to 0 and the right edge drops from 1990 to 1080; the top, 80 +
  // 1800 = 1880, already fits.
  input.setScreen(1080, 1920, {-10, 80, 2000, 1800});
  EXPECT_EQ(input.safeArea(), (Rect{0, 80, 1080, 1800}));
  // The width of 0 becomes 1, and the default safe area is cut to that corrected size.
  input.setScreen(0, 600);
  EXPECT_EQ(input.screenSize(), glm::vec2(1, 600));
  EXPECT_EQ(input.safeArea(), (Rect{0, 0, 1, 600}));
}

// Records what each frame saw of button 0.
class ButtonProbe : public ComponentOf<ButtonProbe> {
 public:
  void onFrame() override { frames.push_back(seen(engine()->input())); }
  std::vector<std::string> frames;
};

TEST(Input, TheEngineEndsEachFramesEdges) {
  Engine engine;
  auto& probe = engine.createObject("probe").addComponent<ButtonProbe>();
  engine.advance(0.02f);  // the probe starts
  // Press and release arrive before the same advance, so the release can show only if the engine
  // calls endFrame() between frames.
  engine.input().pointerDown(0, {1, 1});
  engine.input().pointerUp(0, {1, 1});
  for (int frame = 0; frame < 3; ++frame) engine.advance(0.02f);
  // The leading empty entry is from the advance before any input; the loop gives the other three.
  EXPECT_EQ(probe.frames, (std::vector<std::string>{"", "DH", "U", ""}));
}

}  // namespace
}  // namespace engine
