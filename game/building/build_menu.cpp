#include "game/building/build_menu.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/services/preferences.h"
#include "engine/ui/widgets.h"
#include "game/building/road_drawing_tool.h"
#include "game/config/remote_config_manager.h"
#include "game/junctions/cross_walk.h"
#include "game/junctions/light_controller.h"
#include "game/junctions/traffic_light.h"
#include "game/roads/layers.h"
#include "game/services/ad_policy.h"
#include "game/services/publisher_sdks.h"
#include "game/session/game_session.h"

namespace jamless {

namespace {

// The faces of the build bar: the chosen kind bright, the others dark, both under a white caption that must read.
const engine::Color kChosenFace{0.15f, 0.55f, 0.9f, 1};
const engine::Color kOtherFace{0.2f, 0.24f, 0.3f, 1};
// The popup sits this far above its light on screen, in canvas units.
constexpr float kPopupLift = 40;

// The analytics names of each kind's purchases, by BuildKind.
constexpr const char* kSpendEvent[] = {"Spend_Draw_", "Spend_Light_", "Spend_CrossWalk_"};
constexpr const char* kRewardEvent[] = {"Reward_Draw", "Reward_Light", "Reward_CrossWalk"};
// The preference present once the tutorial of a light or crosswalk is done.
const char* learnedKey(BuildKind kind) { return kind == BuildKind::light ? "Light" : "CrossWalk"; }

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->setActive(shown);
}
bool shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
void tint(const engine::Ref<engine::Image>& image, bool bright) {
  if (image) image->setColor(bright ? kChosenFace : kOtherFace);
}
std::size_t at(BuildKind kind) { return static_cast<std::size_t>(kind); }
constexpr BuildKind kBuilt[] = {BuildKind::road, BuildKind::light, BuildKind::crosswalk};

}  // namespace

const char* BuildKindName(BuildKind kind) {
  switch (kind) {
    case BuildKind::road:
      return "road";
    case BuildKind::light:
      return "light";
    default:
      return "crosswalk";
  }
}

BuildMenu::BuildMenu() : layerMask(kTouchableLayers) {}

void BuildMenu::setLevel(const LevelData& level, int levelNumber) {
  lightsLeft_ = level.trafficLightCount;
  crosswalksLeft_ = level.crossWalkCount;
  canBuyLights_ = level.trafficLightCount > 0;
  canBuyCrosswalks_ = level.crossWalkCount > 0;
  levelNumber_ = levelNumber;
  mode_ = BuildKind::none;
  speedUpOffered_ = false;
}

const TrafficLight* BuildMenu::popupLight() const { return popupLight_.get(); }

void BuildMenu::onCreate() {
  GameSession& session = GameSession::Of(*engine());
  session.buildMenu = this;
  // A finished road is an edit like any other: the counts change and the speed-up may be offered.
  eventsKey_ = session.events().listen([this](const PlayEvent& event) {
    if (!std::holds_alternative<PlayerRoadBuilt>(event.what)) return;
    refresh(true);
    offerSpeedUp();
  });
}

void BuildMenu::onStart() {
  closePopup();
  refresh(true);
}

void BuildMenu::onDestroy() {
  if (eventsKey_ >= 0) GameSession::Of(*engine()).events().stopListening(eventsKey_);
}

bool BuildMenu::receive(std::string_view message) {
  static constexpr std::pair<std::string_view, BuildKind> kKinds[] = {
      {"Road", BuildKind::road}, {"Light", BuildKind::light}, {"CrossWalk", BuildKind::crosswalk}};
  for (const auto& [name, kind] : kKinds) {
    if (message == "Press" + std::string(name)) return press(kind), true;
    if (message == "Buy" + std::string(name)) return buy(kind), true;
    if (message == "Watch" + std::string(name)) return watch(kind), true;
  }
  if (message == "ShortGreen") return chooseGreenSeconds(kShortGreenSeconds), true;
  if (message == "LongGreen") return chooseGreenSeconds(kLongGreenSeconds), true;
  if (message == "BuySpeedUp") return buySpeedUp(), true;
  if (message == "WatchForSpeedUp") return watchForSpeedUp(), true;
  return false;
}

void BuildMenu::onFrame() {
  const GameSession& session = GameSession::Of(*engine());
  if (!session.playerState || *session.playerState != PlayerState::play) return;
  updateOffers();
  if (popupLight_) placePopup();
  if (session.roadDrawingTool && session.roadDrawingTool->showsNoMoves()) press(BuildKind::road);
  // Drawing closes the popup; the road drawing tool takes the pointer from here.
  if (mode_ == BuildKind::road) {
    closePopup();
    return;
  }
  // A press on the interface is the interface's: the popup's own choices among them.
  if (!engine()->input().mouseButtonDown(0) || engine::pointerOverWidget(*engine())) return;
  // Any other new touch closes the popup before it does anything else.
  closePopup();
  const bool building =
      (mode_ == BuildKind::light && lightsLeft_ > 0) || (mode_ == BuildKind::crosswalk && crosswalksLeft_ > 0);
  const std::optional<engine::RaycastHit> seen =
      engine::SeenAt(*engine(), engine()->input().mousePosition(), layerMask);
  if (!seen) return;
  const engine::RaycastHit& hit = *seen;
  if (hit.object->compareTag("Road")) {
    if (!building) return;
    refresh(true);
    setMode(BuildKind::road);
  } else if (hit.object->compareTag("LightBuild")) {
    TrafficLight* light = hit.object->getComponent<TrafficLight>();
    // A placed light opens its popup in any mode; a site is switched on only in light mode.
    if (!light || !(light->isPlaced || (building && mode_ == BuildKind::light && light->isOffered))) return;
    tapLight(*light);
    offerSpeedUp();
  } else if (hit.object->compareTag("CrossWalk")) {
    CrossWalk* site = hit.object->getComponent<CrossWalk>();
    if (!site || !building || mode_ != BuildKind::crosswalk || !site->isOffered) return;
    tapCrosswalk(*site);
    offerSpeedUp();
  }
}

// What the bar shows after a change: the counts and which kinds have run out (a road, or a light or crosswalk once
// its tutorial is done, then offers one more); when `chooseMode`, the first kind with some left becomes the mode.
void BuildMenu::refresh(bool chooseMode) {
  const engine::Preferences& preferences = engine()->preferences();
  if (drawsLeft() <= 0) {
    press(BuildKind::road);
  } else if (chooseMode) {
    mode_ = BuildKind::road;
  }
  for (const BuildKind kind : {BuildKind::light, BuildKind::crosswalk}) {
    if (count(kind) <= 0) {
      if (preferences.has(learnedKey(kind))) press(kind);
    } else if (chooseMode && mode_ != BuildKind::road && mode_ != BuildKind::light) {
      mode_ = kind;
    }
  }
  // The sites of the mode in force are offered again: the last tap may have taken them away.
  setMode(mode_);
}

void BuildMenu::showCounts() {
  for (const BuildKind kind : kBuilt) {
    const BuildButton& button = buttons[at(kind)];
    if (button.count) button.count->setText(std::to_string(count(kind)));
    // The chosen kind stands out; with none chosen, the kinds with some left do.
    tint(button.icon, mode_ == BuildKind::none ? count(kind) > 0 : mode_ == kind);
  }
}

void BuildMenu::press(BuildKind kind) {
  if (kind == BuildKind::none) return;
  if (count(kind) > 0) {
    hideOffers(kind);
    setMode(kind);
    return;
  }
  // One more road is offered from the second level on; one more light or crosswalk wherever the level had some
  // and a site is still free.
  const bool canBuy = kind == BuildKind::road    ? levelNumber_ >= 2
                      : kind == BuildKind::light ? anyLightToBuy()
                                                 : anyCrosswalkToBuy();
  if (canBuy) offer(kind);
}

void BuildMenu::offer(BuildKind kind) {
  const BuildButton& button = buttons[at(kind)];
  if (shown(button.buyOffer) || shown(button.watchOffer)) return;
  if (affords(kind)) {
    if (button.buyPrice) button.buyPrice->setText(std::to_string(*price(kind)));
    setShown(button.buyOffer, true);
  } else if (adReady()) {
    setShown(button.watchOffer, true);
  }
}

void BuildMenu::hideOffers(BuildKind kind) {
  setShown(buttons[at(kind)].buyOffer, false);
  setShown(buttons[at(kind)].watchOffer, false);
}

void BuildMenu::buy(BuildKind kind) {
  if (kind == BuildKind::none || !pay(kind)) return;
  AnalyticsService::Event(*engine(), kSpendEvent[at(kind)] + std::to_string(*price(kind)), levelNumber_);
  grant(kind);
}

void BuildMenu::watch(BuildKind kind) {
  if (kind == BuildKind::none || !adReady()) return;
  showAd([this, kind] {
    AnalyticsService::Event(*engine(), kRewardEvent[at(kind)], levelNumber_);
    grant(kind);
  });
}

void BuildMenu::showAd(std::function<void()> watched, float resumeScale) {
  AdPolicy& policy = *GameSession::Of(*engine()).adPolicy;
  adShowing_ = true;
  engine()->time().setTimeScale(kPausedTimeScale);
  policy.onRewardedCompleted.Add(*this, [this, watched, resumeScale] {
    watched();
    endAd(resumeScale);
  });
  for (Multicast<>* ended : {&policy.onRewardedSkipped, &policy.onRewardedFailed, &policy.onRewardedNotAvailable})
    ended->Add(*this, [this, resumeScale] { endAd(resumeScale); });
  policy.showRewarded();
}

void BuildMenu::endAd(float resumeScale) {
  adShowing_ = false;
  if (AdPolicy* policy = GameSession::Of(*engine()).adPolicy) {
    for (Multicast<>* result : {&policy->onRewardedCompleted, &policy->onRewardedSkipped, &policy->onRewardedFailed,
                                &policy->onRewardedNotAvailable})
      result->Remove(*this);
  }
  engine()->time().setTimeScale(resumeScale);
}

// One more of `kind`, which becomes the mode.
void BuildMenu::grant(BuildKind kind) {
  if (kind == BuildKind::road) {
    if (RoadDrawingTool* tool = GameSession::Of(*engine()).roadDrawingTool) tool->grantDraw();
  } else {
    ++(kind == BuildKind::light ? lightsLeft_ : crosswalksLeft_);
  }
  hideOffers(kind);
  setMode(kind);
  refresh(false);
}

void BuildMenu::setMode(BuildKind kind) {
  mode_ = kind;
  offerLights(kind == BuildKind::light);
  offerCrosswalks(kind == BuildKind::crosswalk);
  showCounts();
}

void BuildMenu::offerLights(bool offered) {
  for (TrafficLight* light : engine()->findAll<TrafficLight>()) {
    if (!light->gameObject().compareTag("LightBuild") || light->isPlaced || light->isOffered == offered) continue;
    light->isOffered = offered;
    light->showOffer();
  }
}

void BuildMenu::offerCrosswalks(bool offered) {
  for (CrossWalk* site : engine()->findAll<CrossWalk>()) {
    if (!site->gameObject().compareTag("CrossWalk") || site->bridgeBuilt || site->isOffered == offered) continue;
    site->isOffered = offered;
    site->showOffer(false);
  }
}

bool BuildMenu::anyLightToBuy() const {
  if (!canBuyLights_) return false;
  const auto lights = engine()->findAll<TrafficLight>();
  return std::any_of(lights.begin(), lights.end(), [](const TrafficLight* light) {
    return light->gameObject().compareTag("LightBuild") && !light->isOffered && !light->isPlaced;
  });
}

bool BuildMenu::anyCrosswalkToBuy() const {
  if (!canBuyCrosswalks_) return false;
  const auto sites = engine()->findAll<CrossWalk>();
  return std::any_of(sites.begin(), sites.end(), [](const CrossWalk* site) {
    return site->gameObject().compareTag("CrossWalk") && !site->isOffered && !site->bridgeBuilt;
  });
}

void BuildMenu::tapLight(TrafficLight& light) {
  if (!light.isPlaced) {
    light.place();
    --lightsLeft_;
    GameSession& session = GameSession::Of(*engine());
    if (RoadDrawingTool* tool = session.roadDrawingTool) tool->recordMove();
    session.publish(LightPlaced{&light.gameObject()});
    if (lightsLeft_ <= 0) mode_ = BuildKind::none;
    offerLights(false);
    refresh(false);
  }
  openPopup(light);
}

void BuildMenu::tapCrosswalk(CrossWalk& site) {
  if (site.bridgeBuilt) return;
  site.buildBridge();
  --crosswalksLeft_;
  GameSession& session = GameSession::Of(*engine());
  if (RoadDrawingTool* tool = session.roadDrawingTool) tool->recordMove();
  session.publish(CrosswalkOpened{&site.gameObject()});
  if (crosswalksLeft_ <= 0) mode_ = BuildKind::none;
  offerCrosswalks(false);
  refresh(crosswalksLeft_ <= 0);
}

void BuildMenu::openPopup(TrafficLight& light) {
  popupLight_ = light;
  if (popup) popup->gameObject().setActive(true);
  placePopup();
}

void BuildMenu::closePopup() {
  popupLight_ = nullptr;
  if (popup) popup->gameObject().setActive(false);
}

// The popup follows its light on screen, so that it stays over the light while the camera moves.
void BuildMenu::placePopup() {
  const engine::Camera* camera = engine::Camera::main(*engine());
  const engine::Canvas* canvas = popup ? popup->gameObject().getComponentInParent<engine::Canvas>() : nullptr;
  if (!camera || !canvas || !popupLight_) return;
  const glm::vec3 seen = camera->worldToScreenPoint(popupLight_->transform().position());
  const float scale = canvas->scaleFactor(*engine());
  const glm::vec2 screen = engine()->input().screenSize() / scale;
  const glm::vec2 size = popup->sizeDelta();
  // Kept whole on screen, so both choices stay in reach near an edge.
  const glm::vec2 place{std::clamp(seen.x / scale, size.x / 2, std::max(size.x / 2, screen.x - size.x / 2)),
                        std::clamp(seen.y / scale + kPopupLift, 0.0f, std::max(0.0f, screen.y - size.y))};
  popup->setAnchors({0, 0}, {0, 0});
  popup->setPivot({0.5f, 0});
  popup->setAnchoredPosition(place);
}

void BuildMenu::chooseGreenSeconds(float seconds) {
  TrafficLight* light = popupLight_;
  if (!light) return;
  if (auto* controller = light->gameObject().getComponentInParent<LightController>())
    controller->setGreenSeconds(*light, seconds);
  closePopup();
}

void BuildMenu::offerSpeedUp() {
  if (speedUpOffered_ || levelNumber_ <= 1) return;
  speedUpOffered_ = true;
  if (affords(BuildKind::none)) {
    if (speedUpPrice) speedUpPrice->setText(std::to_string(*price(BuildKind::none)));
    setShown(speedUpBuy, true);
  } else {
    setShown(speedUpWatch, true);
  }
}

void BuildMenu::buySpeedUp() {
  if (!pay(BuildKind::none)) return;
  setShown(speedUpBuy, false);
  AnalyticsService::Event(*engine(), "Spend_SpeedUp_" + std::to_string(*price(BuildKind::none)), levelNumber_);
  engine()->time().setTimeScale(kSpeedUpTimeScale);
  GameSession::Of(*engine()).publish(SpeedUpBought{false});
}

// The speed-up's own ad ends at double speed whatever became of it; only a watched one takes the offer away.
void BuildMenu::watchForSpeedUp() {
  if (!adReady()) return;
  showAd(
      [this] {
        AnalyticsService::Event(*engine(), "Reward_SpeedUp", levelNumber_);
        setShown(speedUpBuy, false);
        setShown(speedUpWatch, false);
        GameSession::Of(*engine()).publish(SpeedUpBought{true});
      },
      kSpeedUpTimeScale);
}

// After any change of money or of the ads' readiness: an offer on show switches between buying and watching, and a
// watch offer is bright only while an ad is ready.
void BuildMenu::updateOffers() {
  const bool ready = adReady();
  const bool adsKnown = adsStarted();
  for (const BuildKind kind : kBuilt) {
    const BuildButton& button = buttons[at(kind)];
    if (!shown(button.buyOffer) && !shown(button.watchOffer)) continue;
    if (affords(kind)) {
      if (button.buyPrice) button.buyPrice->setText(std::to_string(*price(kind)));
      setShown(button.buyOffer, true);
      setShown(button.watchOffer, false);
    } else if (ready) {
      setShown(button.buyOffer, false);
      setShown(button.watchOffer, true);
    }
    if (adsKnown) tint(button.watchIcon, ready);
  }
  if (!shown(speedUpBuy) && !shown(speedUpWatch)) return;
  const bool affordable = affords(BuildKind::none);
  if (affordable && speedUpPrice) speedUpPrice->setText(std::to_string(*price(BuildKind::none)));
  setShown(speedUpBuy, affordable);
  setShown(speedUpWatch, !affordable);
  if (adsKnown) tint(speedUpWatchIcon, ready);
}

// The price of one more of `kind`, `none` for the speed-up; none without a configuration, and then nothing is sold.
std::optional<int> BuildMenu::price(BuildKind kind) const {
  const RemoteConfigManager* prices = GameSession::Of(*engine()).configuration.get();
  if (!prices) return std::nullopt;
  switch (kind) {
    case BuildKind::road:
      return prices->ExtraRoadCost;
    case BuildKind::light:
      return prices->ExtraLightCost;
    case BuildKind::crosswalk:
      return prices->ExtraCrossWalkCost;
    case BuildKind::none:
      break;
  }
  return prices->SpeedUpCost;
}

bool BuildMenu::affords(BuildKind kind) const {
  const std::optional<int> cost = price(kind);
  return cost && purse.hasAtLeast && purse.hasAtLeast(*cost);
}

bool BuildMenu::pay(BuildKind kind) {
  const std::optional<int> cost = price(kind);
  return cost && purse.pay && purse.pay(*cost);
}

// A second tap while an ad shows would hear the same ad's end twice and grant twice.
bool BuildMenu::adReady() const {
  const AdPolicy* policy = GameSession::Of(*engine()).adPolicy;
  return !adShowing_ && policy && policy->isRewardedAvailable();
}

bool BuildMenu::adsStarted() const {
  const AdPolicy* policy = GameSession::Of(*engine()).adPolicy;
  return policy && policy->initialized();
}

int BuildMenu::count(BuildKind kind) const {
  switch (kind) {
    case BuildKind::road:
      return drawsLeft();
    case BuildKind::light:
      return lightsLeft_;
    case BuildKind::crosswalk:
      return crosswalksLeft_;
    case BuildKind::none:
      break;
  }
  return 0;
}

int BuildMenu::drawsLeft() const {
  const RoadDrawingTool* tool = GameSession::Of(*engine()).roadDrawingTool;
  return tool ? tool->drawsLeft() : 0;
}

}  // namespace jamless
