#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/config/level_table.h"

namespace jamless {

class TrafficLight;
class CrossWalk;

// What the player builds, and so the build mode: the road drawing tool draws only in `road` mode.
enum class BuildKind : std::int32_t { road = 0, light = 1, crosswalk = 2, none = 3 };

// The name of a kind that is built: its build button's object name (input files tap the button by it) and its key
// among a play summary's allowances: "road", "light", "crosswalk".
const char* BuildKindName(BuildKind kind);

// One build button as the scene lays it out: its icon and count, and the two offers it grows when its kind has
// run out.
struct BuildButton {
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> count;
  engine::Ref<engine::GameObject> buyOffer;  // one more for money
  engine::Ref<engine::Text> buyPrice;
  engine::Ref<engine::GameObject> watchOffer;  // one more for a rewarded ad
  engine::Ref<engine::Image> watchIcon;
};

// The player's money as the build menu spends it. The money store sits on a floor above and lends these.
struct Purse {
  std::function<bool(int)> hasAtLeast;  // a silent check, for choosing an offer
  std::function<bool(int)> pay;         // takes the price, or shows the too-little-money notice and refuses
};

// The build menu of the building tool: the road, light and crosswalk buttons with what is left of each, the build
// mode they choose, the light and crosswalk sites offered in their mode, the green-time popup over a placed light,
// one more of a kind for money or an ad once it has run out, and the speed-up booster offered once per level after
// the first edit. Registers itself on the game session when created.
class BuildMenu : public engine::ComponentOf<BuildMenu> {
 public:
  static constexpr float kSpeedUpTimeScale = 2;
  static constexpr float kShortGreenSeconds = 5;
  static constexpr float kLongGreenSeconds = 10;

  std::array<BuildButton, 3> buttons;        // by BuildKind
  engine::Ref<engine::RectTransform> popup;  // the green-time popup, kept over its light
  engine::Ref<engine::GameObject> speedUpBuy;
  engine::Ref<engine::Text> speedUpPrice;
  engine::Ref<engine::GameObject> speedUpWatch;
  engine::Ref<engine::Image> speedUpWatchIcon;
  Purse purse;
  // What a tap's ray meets: everything but the cars and the junctions' passing zones.
  std::uint32_t layerMask;

  BuildMenu();

  // The level's allowances and its number, from the level manager.
  void setLevel(const LevelData& level, int levelNumber);

  BuildKind mode() const { return mode_; }
  int lightsLeft() const { return lightsLeft_; }
  int crosswalksLeft() const { return crosswalksLeft_; }
  // The light whose popup is open, if any.
  const TrafficLight* popupLight() const;

  // The build button of `kind` pressed: its mode when some are left, else the offer of one more.
  void press(BuildKind kind);
  // For the tutorial, which holds the tools while it teaches: every build mode off, and then again the mode the
  // level starts in (the first kind with some left).
  void switchModesOff() { setMode(BuildKind::none); }
  void chooseFirstMode() { refresh(true); }
  void buy(BuildKind kind);
  void watch(BuildKind kind);
  void chooseGreenSeconds(float seconds);
  void buySpeedUp();
  void watchForSpeedUp();

  // Runs before the road drawing tool, so that a tap on a road in light or crosswalk mode switches to road mode in
  // time for the tool to start a road from it in the same frame.
  int executionOrder() const override { return -1; }
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
  void onFrame() override;
  bool receive(std::string_view message) override;

 private:
  void refresh(bool chooseMode);
  void showCounts();
  void offer(BuildKind kind);
  void hideOffers(BuildKind kind);
  void grant(BuildKind kind);
  void setMode(BuildKind kind);
  void offerLights(bool offered);
  void offerCrosswalks(bool offered);
  bool anyLightToBuy() const;
  bool anyCrosswalkToBuy() const;
  void tapLight(TrafficLight& light);
  void tapCrosswalk(CrossWalk& site);
  void openPopup(TrafficLight& light);
  void closePopup();
  void placePopup();
  void offerSpeedUp();
  void updateOffers();
  // Shows a rewarded ad with the game almost frozen; `watched` runs only when it was watched to the end, and the
  // game resumes at `resumeScale` however it ended.
  void showAd(std::function<void()> watched, float resumeScale = 1);
  void endAd(float resumeScale);
  std::optional<int> price(BuildKind kind) const;
  bool affords(BuildKind kind) const;
  bool pay(BuildKind kind);
  bool adReady() const;
  bool adsStarted() const;
  int count(BuildKind kind) const;
  int drawsLeft() const;

  BuildKind mode_ = BuildKind::none;
  int lightsLeft_ = 0;
  int crosswalksLeft_ = 0;
  bool canBuyLights_ = true;
  bool canBuyCrosswalks_ = true;
  int levelNumber_ = 0;
  bool speedUpOffered_ = false;
  bool adShowing_ = false;
  engine::Ref<TrafficLight> popupLight_;
  int eventsKey_ = -1;
};

}  // namespace jamless
