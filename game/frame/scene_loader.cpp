/*
 * Runs the level-end buttons: messages select an action by name, and both replay and skip end in a
 * reload of the scene. Replay reloads after a short delay, while a skip first waits for a rewarded
 * ad, with three handlers on the ad policy that come off again whichever way the ad ends.
 */
#include "game/frame/scene_loader.h"

#include "engine/core/engine.h"
#include "game/config/remote_config_manager.h"
#include "game/config/save_load.h"
#include "game/frame/rewarded_offer.h"
#include "game/services/ad_policy.h"
#include "game/services/publisher_sdks.h"
#include "game/session/game_session.h"

namespace jamless {

void SceneLoader::onStart() {
  if (levelText) levelText->setText("LEVEL " + std::to_string(levelNumber.Value()));
}

void SceneLoader::onFrame() { ShowRewardedAvailability(skipButtonModel); }

bool SceneLoader::receive(std::string_view message) {
  if (message == "LoadGivenScene") {
    LoadGivenScene();
  } else if (message == "Replay") {
    Replay();
  } else if (message == "ReplayGame") {
    ReplayGame();
  } else if (message == "SkipLevel") {
    SkipLevel();
  } else {
    return false;
  }
  return true;
}

void SceneLoader::LoadGivenScene() { engine()->loadScene(sceneName); }

void SceneLoader::Replay() {
  engine::Engine& game = *engine();
  const GameSession& session = GameSession::Of(game);
  const int n = levelNumber.Value();
  AdPolicy* ads = session.adPolicy;
  // The ad policy is asked with n - 1, so level 7 passes 6 to both the check and the show.
  if (ads && session.configuration && session.configuration->InterLocation == 1 && ads->isInterstitialReady(n - 1))
    ads->showInterstitial(n - 1);
  AnalyticsService::Event(game, "Restart", n);
  // SkipLevel() looks for this pending call by the same name, so the two strings must match.
  invoke("ReplayGame", kReplayDelay);
}

void SceneLoader::ReplayGame() { LoadGivenScene(); }

// Unlike the in-level reward flows, the skip does not pause the game. A second tap while the ad shows asks for
// nothing: its failure would take the watched ad's reward with it; nor does a tap once a replay is on its way,
// whose reload would.
void SceneLoader::SkipLevel() {
  AdPolicy* ads = GameSession::Of(*engine()).adPolicy;
  if (waitingForAd_ || isInvoking("ReplayGame") || !ads || !ads->initialized() || !ads->isRewardedAvailable()) return;
  // Set before showRewarded(), so a handler that runs within that call can clear it without it
  // being set again afterwards.
  waitingForAd_ = true;
  ads->onRewardedCompleted.Add(*this, [this] { SkipAfterAd(); });
  ads->onRewardedSkipped.Add(*this, [this] { Unsubscribe(); });
  ads->onRewardedFailed.Add(*this, [this] { Unsubscribe(); });
  ads->showRewarded();
}

void SceneLoader::SkipAfterAd() {
  engine::Engine& game = *engine();
  const int n = levelNumber.Value();
  AnalyticsService::Event(game, "Skip_Level", n);
  AnalyticsSdk::NewProgressionEvent(game, ProgressionStatus::Undefined, "level-skip-" + std::to_string(n));
  // The events above name the skipped level, and only then does the number move: at 7 they report
  // 7, and 8 is stored and saved before the reload.
  levelNumber.SetValue(n + 1);
  SaveLoad::Save<int>(SaveKeys::_level.Key, n + 1);
  SaveLoad::SaveProgress();
  GameSession::Of(game).vibration->VibrateSuccess();
  ReplayGame();
  Unsubscribe();
}

void SceneLoader::Unsubscribe() {
  waitingForAd_ = false;
  // Without an engine there is no session through which to reach the ad policy; the flag is
  // cleared all the same.
  if (!engine()) return;
  if (AdPolicy* ads = GameSession::Of(*engine()).adPolicy) {
    ads->onRewardedCompleted.Remove(*this);
    ads->onRewardedSkipped.Remove(*this);
    ads->onRewardedFailed.Remove(*this);
  }
}

}  // namespace jamless
