#pragma once
#include <array>
#include <glm/glm.hpp>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/services/random.h"
#include "engine/tween/tweens.h"
#include "engine/ui/widgets.h"
#include "game/session/shared_variable.h"

namespace jamless {

// The five fields of the multiplier selector, left to right.
enum class RewardField { x1, x2, x3, x4, x5 };

struct RewardFieldInfo {
  RewardField field;
  const char* claimText;
  int multiplier;
};

// The field under a marker at local x `markerX`; an edge belongs to the field on its right. The outer fields pay
// less than the middle ones, so x4 and x5 pay like x2 and x1.
RewardFieldInfo RewardFieldAt(float markerX);

// The level-complete reward: a marker sweeps over five multiplier fields. The next button pays the plain reward
// (an interstitial may show first); the claim button stops the marker and, after a watched rewarded ad, pays the
// reward times the field's multiplier. Each path pays at most once, adds the money at once, launches a burst of
// diamonds to the money counter and reloads the scene for the next level. Lives on the marker.
class RewardSelector : public engine::ComponentOf<RewardSelector> {
 public:
  static constexpr int kMaxDiamonds = 125;
  static constexpr float kNextButtonDelay = 2;
  static constexpr float kReloadDelay = 2;

  std::array<engine::Ref<engine::Text>, 5> fieldLabels;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> claimText;
  engine::Ref<engine::Text> rewardText;
  int RewardMoney = 100;  // the amount the panel shows; what it pays comes from the remote settings
  engine::Ref<engine::GameObject> nextButton;
  engine::Ref<engine::Text> nextButtonValue;
  engine::Ref<engine::Image> rewardButton;
  engine::Ref<engine::GameObject> diamondPrefab;  // an inactive widget, copied under the marker
  int spread = 20;
  float minAnimDuration = 0.7f;
  float maxAnimDuration = 1.8f;
  engine::Ref<engine::Transform> target;  // the money counter
  float punchTime = 0.1f;
  float sweepHalfWidth = 280;  // the marker sweeps between −this and +this, in interface units
  float sweepSeconds = 1;
  SharedValue<int> levelNumber;  // already advanced past the won level

  // Whether the marker still sweeps.
  bool sweeping() const { return selectorAnim_.isPlaying(); }

  void onStart() override;
  void onFrame() override;
  void onDestroy() override { Unsubscribe(); }
  bool receive(std::string_view message) override;

  void Continue();        // the next button
  void RewardContinue();  // the claim button

 private:
  void SetNextButton();
  void ContinueAfterAds();
  void RewardContinueAfterAds();
  void RewardedSkipped();
  void Unsubscribe();
  void Pay(int amount);
  void Animate(int amount, glm::vec2 position);
  void LoadScene();
  int wonLevel() const { return levelNumber.Value() - 1; }

  RewardFieldInfo selected_ = RewardFieldAt(0);  // the field under the marker, read every frame
  engine::Tween selectorAnim_;
  bool rewardedRequested_ = false;
  bool rewardedPaid_ = false;
  bool plainPaid_ = false;
  engine::Random scatter_;  // the diamonds' own draws, so that showing them leaves the game's draws alone
};

}  // namespace jamless
