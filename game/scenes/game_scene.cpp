#include <tuple>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/safe_area_filter.h"
#include "engine/ui/widgets.h"
#include "game/building/build_menu.h"
#include "game/building/road_drawing_tool.h"
#include "game/frame/game_flow.h"
#include "game/frame/scene_loader.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/level_manager.h"
#include "game/levels/wallet.h"
#include "game/presentation/theme_selector.h"
#include "game/roads/point_catalogue.h"
#include "game/roads/route_controller.h"
#include "game/scenes/camera_movement.h"
#include "game/scenes/install_game.h"
#include "game/scenes/main_menu_screen.h"
#include "game/scenes/overview_camera.h"
#include "game/scenes/scenes.h"
#include "game/services/camera_speed.h"
#include "game/session/game_session.h"
#include "game/traffic/initial_traffic_creator.h"
#include "game/tutorials/tutorial_manager.h"
#include "game/ui/camera_panel.h"
#include "game/ui/happiness_ui.h"
#include "game/ui/reward_selector.h"
#include "game/ui/settings_panel.h"
#include "game/ui/settings_screen.h"
#include "game/ui/slider_binder.h"

namespace jamless {

namespace {

// The warm-up behind the main menu starts at this many times normal speed.
constexpr float kWarmUpTimeScale = 8;

// A panel over the whole screen, tinted so that the map shows through.
engine::GameObject& Panel(engine::GameObject& canvas, const std::string& name, bool active) {
  engine::GameObject& panel = canvas.createChild(name);
  engine::place(panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel.setActive(active);
  return panel;
}

engine::Text& Caption(engine::GameObject& parent, const std::string& name, std::string text, glm::vec2 anchor,
                      glm::vec2 position, int fontSize) {
  return engine::addLabel(parent, name, std::move(text), anchor, position, {900, fontSize * 2.0f}, fontSize);
}

void Backdrop(engine::GameObject& panel, const engine::Color& colour) {
  auto& image = panel.addComponent<engine::Image>();
  image.setColor(colour);
}

// A button of the build bar: a tinted face that takes the tap, with a caption over it.
engine::GameObject& BarButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                              glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const engine::Color& face,
                              BuildMenu& menu, const std::string& message) {
  engine::Button& button = engine::addButton(parent, name, caption, anchor, position, size, face);
  button.onClick().addPersistent(menu, message);
  return button.gameObject();
}

// The build bar along the bottom, below the map: road, light and crosswalk, each with what is left of it, and a
// slot for the speed-up offer. A kind that has run out shows its buy or watch offer over its own button, so no offer
// ever covers the map. Every target is at least 130 canvas units high: 44 CSS pixels on a 375-pixel-wide phone.
void BuildBar(engine::GameObject& bottom, BuildMenu& menu) {
  // Four across fit in 940 canvas units, the narrowest a 360-pixel-wide phone shows of the bar.
  static constexpr glm::vec2 kSize{220, 130};
  static constexpr float kStep = 240;  // a button and the gap beside it
  const engine::Color face{0.2f, 0.24f, 0.3f, 1};
  const engine::Color buyFace{0.85f, 0.65f, 0.1f, 1};
  const engine::Color watchFace{0.2f, 0.55f, 0.85f, 1};
  struct Kind {
    const char* caption;
    const char* message;
  };
  static constexpr Kind kKinds[] = {{"ROAD", "Road"}, {"LIGHT", "Light"}, {"BRIDGE", "CrossWalk"}};  // by BuildKind
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    const Kind& kind = kKinds[i];
    const std::string name = BuildKindName(static_cast<BuildKind>(i));
    const glm::vec2 at{(static_cast<float>(i) - 1.5f) * kStep, 0};
    engine::GameObject& button =
        BarButton(bottom, name, kind.caption, {0.5f, 0.5f}, at, kSize, face, menu, std::string("Press") + kind.message);
    BuildButton& parts = menu.buttons[i];
    parts.icon = button.getComponent<engine::Image>();
    parts.count = Caption(button, "Count", "0", {1, 1}, {-30, -28}, 36);
    parts.count->gameObject().getComponent<engine::RectTransform>()->setSizeDelta({60, 50});
    engine::GameObject& buy = BarButton(button, std::string("buy-") + name, "", {0.5f, 0.5f}, {0, 0}, kSize, buyFace,
                                        menu, std::string("Buy") + kind.message);
    parts.buyOffer = buy;
    parts.buyPrice = buy.getComponentInChildren<engine::Text>();
    buy.setActive(false);
    engine::GameObject& watch = BarButton(button, std::string("watch-") + name, "AD +1", {0.5f, 0.5f}, {0, 0}, kSize,
                                          watchFace, menu, std::string("Watch") + kind.message);
    parts.watchOffer = watch;
    parts.watchIcon = watch.getComponent<engine::Image>();
    watch.setActive(false);
  }
  const glm::vec2 speedUpAt{1.5f * kStep, 0};
  engine::GameObject& buySpeedUp =
      BarButton(bottom, "speed-up", "", {0.5f, 0.5f}, speedUpAt, kSize, buyFace, menu, "BuySpeedUp");
  menu.speedUpBuy = buySpeedUp;
  menu.speedUpPrice = buySpeedUp.getComponentInChildren<engine::Text>();
  buySpeedUp.setActive(false);
  engine::GameObject& watchSpeedUp =
      BarButton(bottom, "watch-speed-up", "AD x2", {0.5f, 0.5f}, speedUpAt, kSize, watchFace, menu, "WatchForSpeedUp");
  menu.speedUpWatch = watchSpeedUp;
  menu.speedUpWatchIcon = watchSpeedUp.getComponent<engine::Image>();
  watchSpeedUp.setActive(false);
}

// The tutorial's bar over the build bar, its buttons where the build bar has its own: the button of the step in
// force bright and underlined, a step done grey, a step still to come locked. The map dims behind `dim`, which lets
// every touch through.
void TutorialBar(engine::GameObject& bottom, engine::GameObject& dim, TutorialManager& tutorial) {
  static constexpr glm::vec2 kSize{220, 130};
  static constexpr float kStep = 240;
  engine::GameObject& bar = bottom.createChild("TutorialBar");
  engine::place(bar, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Backdrop(bar, {0.1f, 0.12f, 0.16f, 1});
  tutorial.bar = bar;
  Backdrop(dim, {0, 0, 0, 0.45f});
  dim.getComponent<engine::Image>()->setRaycastTarget(false);
  tutorial.dim = dim;
  static constexpr std::pair<const char*, const char*> kButtons[] = {
      {"TutorialRoad", "ROAD"}, {"TutorialLight", "LIGHT"}, {"TutorialCrossWalk", "BRIDGE"}};
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    const auto [name, caption] = kButtons[i];
    engine::Button& button = engine::addButton(bar, name, caption, {0.5f, 0.5f},
                                               {(static_cast<float>(i) - 1.5f) * kStep, 0}, kSize,
                                               {0.15f, 0.45f, 0.75f, 1});
    button.onClick().addPersistent(tutorial, "PressTutorialButton");
    engine::GameObject& highlight = button.gameObject().createChild("Highlight");
    engine::place(highlight, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 14});
    Backdrop(highlight, {1, 0.82f, 0.25f, 1});
    highlight.getComponent<engine::Image>()->setRaycastTarget(false);
    engine::GameObject& lock = Caption(button.gameObject(), "Lock", "LOCKED", {0.5f, 0.5f}, {0, 0}, 36).gameObject();
    lock.getComponent<engine::RectTransform>()->setSizeDelta(kSize);
    tutorial.buttons[i] = {button, button.gameObject().findChild("Label")->getComponent<engine::Text>(), highlight,
                           lock};
  }
}

// The green-time popup the build menu keeps over a placed light: a short and a long green.
void GreenTimePopup(engine::GameObject& gameplay, BuildMenu& menu) {
  engine::GameObject& popup = gameplay.createChild("GreenTime");
  menu.popup = engine::place(popup, {0, 0}, {0, 0}, {0.5f, 0}, {0, 0}, {440, 170});
  Backdrop(popup, {0.1f, 0.12f, 0.16f, 0.9f});
  const engine::Color face{0.15f, 0.55f, 0.25f, 1};
  BarButton(popup, "green-5", "5 s", {0.5f, 0.5f}, {-105, 0}, {190, 130}, face, menu, "ShortGreen");
  BarButton(popup, "green-10", "10 s", {0.5f, 0.5f}, {105, 0}, {190, 130}, face, menu, "LongGreen");
  popup.setActive(false);
}

struct Panels {
  MainMenuScreen* mainMenu;
  engine::GameObject* gameplay;
  engine::Text* levelNumber;
  engine::RectTransform* bottomPanel;
  std::vector<engine::Ref<engine::RectTransform>> topInterface;  // along the screen's top, the map framed below it
  engine::GameObject* noMoves;
  engine::GameObject* levelComplete;
  engine::GameObject* levelFail;
  engine::Text* money;
};

// A widget stretched over the fraction `from` … `to` of its parent's width.
engine::GameObject& Band(engine::GameObject& parent, const std::string& name, float from, float to,
                         const engine::Color& colour) {
  engine::GameObject& band = parent.createChild(name);
  engine::place(band, {from, 0}, {to, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Backdrop(band, colour);
  return band;
}

// A button of the extra-time offer, hidden until the meter offers it; input files tap it by its name.
engine::GameObject& OfferButton(engine::GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                                const engine::Color& colour, std::string label, HappinessUI& meter,
                                const char* handler) {
  engine::Button& button = engine::addButton(parent, name, std::move(label), {0.5f, 0}, position, size, colour);
  button.onClick().addPersistent(meter, handler);
  button.gameObject().setActive(false);
  return button.gameObject();
}

// The happiness bar across the top of the play screen, in its colour bands, with the marker, the blink overlays
// and the extra-time offer clear of the bottom panel (which sits higher under a banner), in reach of a thumb.
void BuildHappinessBar(engine::GameObject& gameplay, HappinessUI& meter) {
  engine::GameObject& bar = gameplay.createChild("HappinessBar");
  engine::place(bar, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -24}, {480, 44});
  Backdrop(bar, {0.1f, 0.12f, 0.16f, 0.85f});
  engine::GameObject& bands = bar.createChild("Bands");
  engine::place(bands, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -12});
  Band(bands, "Low", 0, 0.2f, {0.85f, 0.2f, 0.2f, 1});
  Band(bands, "Middle", 0.2f, 0.5f, {0.95f, 0.7f, 0.2f, 1});
  Band(bands, "High", 0.5f, 1, {0.3f, 0.8f, 0.35f, 1});
  engine::GameObject& blinkRed = Band(bar, "BlinkRed", 0, 1, {1, 0.1f, 0.1f, 0.6f});
  engine::GameObject& blinkGreen = Band(bar, "BlinkGreen", 0, 1, {0.2f, 1, 0.3f, 0.6f});
  blinkRed.setActive(false);
  blinkGreen.setActive(false);
  engine::GameObject& marker = bar.createChild("Marker");
  engine::place(marker, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 64});
  Backdrop(marker, {1, 1, 1, 1});

  meter.marker = marker.transform();
  meter.pulsed = bar.transform();
  meter.blinkRed = blinkRed;
  meter.blinkGreen = blinkGreen;
  engine::GameObject& buy = OfferButton(gameplay, "ExtraTimeBuy", {-170, 620}, {300, 120}, {0.2f, 0.55f, 0.25f, 1}, "",
                                        meter, "AddExtraTime");
  meter.extraTimeBuy = buy;
  meter.extraTimePrice = buy.findChild("Label")->getComponent<engine::Text>();
  engine::GameObject& watch =
      OfferButton(gameplay, "ExtraTimeWatch", {170, 620}, {300, 120}, {1, 1, 1, 1}, "AD +15 s", meter, "Reward");
  meter.extraTimeWatch = watch;
  // White or grey as an ad is available or not, so its label is dark.
  meter.extraTimeWatchImage = watch.getComponent<engine::Image>();
  watch.findChild("Label")->getComponent<engine::Text>()->setColor({0.1f, 0.1f, 0.12f, 1});
  Caption(buy, "Title", "+15 s", {0.5f, 1}, {0, 30}, 32);
  meter.extraTimeClose = OfferButton(gameplay, "ExtraTimeClose", {420, 720}, {110, 110}, {0.3f, 0.3f, 0.35f, 1}, "X",
                                     meter, "CloseExtraTime");
}

const engine::Color kGo{0.15f, 0.55f, 0.25f, 1};
// A watch-an-ad button is white while an ad is available and grey while not, so its label is dark.
const engine::Color kAdLabel{0.1f, 0.1f, 0.15f, 1};
const engine::Color kDiamond{0.3f, 0.85f, 1, 1};
// Every button is well over a thumb's width on a phone.
constexpr glm::vec2 kButtonSize{600, 170};

// The reward selector: five fields under a sweeping marker, the claim button that watches an ad for the field's
// multiple, and the next button that takes the plain reward.
RewardSelector& BuildLevelCompletePanel(engine::GameObject& panel, const SharedValue<int>& levelNumber) {
  Backdrop(panel, {0.05f, 0.3f, 0.1f, 0.6f});
  Caption(panel, "Title", "LEVEL COMPLETE", {0.5f, 0.75f}, {0, 0}, 80);
  engine::Text& levelText = Caption(panel, "LevelText", "", {0.5f, 0.69f}, {0, 0}, 56);

  engine::GameObject& fields = panel.createChild("Fields");
  engine::place(fields, {0.5f, 0.56f}, {0.5f, 0.56f}, {0.5f, 0.5f}, {0, 0}, {600, 120});
  Backdrop(fields, {0.1f, 0.1f, 0.15f, 0.8f});
  // Each label sits in the middle of the marker positions that select it.
  const float centres[] = {-250, -133, -4, 130, 250};
  const char* names[] = {"x1", "x2", "x3", "x4", "x5"};
  const char* labels[] = {"x1", "x2", "x3", "x2", "x1"};  // what each pays
  engine::GameObject& marker = fields.createChild("Marker");
  engine::place(marker, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {16, 150});
  Backdrop(marker, {1, 0.85f, 0.2f, 1});
  auto& selector = marker.addComponent<RewardSelector>();
  selector.levelNumber = levelNumber;
  selector.levelText = &levelText;
  for (int i = 0; i < 5; ++i)
    selector.fieldLabels[i] = &engine::addLabel(fields, names[i], labels[i], {0.5f, 0.5f}, {centres[i], 0},
                                                {110, 100}, 48);
  selector.rewardText = &Caption(panel, "Reward", "", {0.5f, 0.47f}, {0, 0}, 64);

  engine::Button& claim =
      engine::addButton(panel, "Claim", "", {0.5f, 0.36f}, {0, 0}, kButtonSize, engine::Color::white);
  claim.onClick().addPersistent(selector, "RewardContinue");
  selector.claimText = claim.gameObject().findChild("Label")->getComponent<engine::Text>();
  selector.claimText->setColor(kAdLabel);
  selector.rewardButton = claim.gameObject().getComponent<engine::Image>();

  engine::Button& next = engine::addButton(panel, "Next", "NEXT", {0.5f, 0.2f}, {0, 0}, kButtonSize, kGo);
  next.onClick().addPersistent(selector, "Continue");
  selector.nextButton = &next.gameObject();
  selector.nextButtonValue = &Caption(next.gameObject(), "Value", "", {0.5f, 1}, {0, 50}, 40);

  engine::GameObject& diamond = panel.createChild("Diamond");
  engine::place(diamond, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {36, 36});
  engine::Image& icon = diamond.addComponent<engine::Image>();
  icon.setColor(kDiamond);
  icon.setRaycastTarget(false);
  diamond.setActive(false);
  selector.diamondPrefab = &diamond;
  return selector;
}

// Replay the level, or skip it with a rewarded ad.
void BuildLevelFailPanel(engine::GameObject& panel, const SharedValue<int>& levelNumber) {
  Backdrop(panel, {0.35f, 0.05f, 0.05f, 0.6f});
  Caption(panel, "Title", "LEVEL FAILED", {0.5f, 0.7f}, {0, 0}, 80);
  auto& loader = panel.addComponent<SceneLoader>();
  loader.sceneName = std::string(kGameSceneName);
  loader.levelNumber = levelNumber;
  loader.levelText = &Caption(panel, "LevelText", "", {0.5f, 0.64f}, {0, 0}, 56);
  engine::addButton(panel, "Replay", "REPLAY", {0.5f, 0.36f}, {0, 0}, kButtonSize, kGo)
      .onClick()
      .addPersistent(loader, "Replay");
  engine::Button& skip =
      engine::addButton(panel, "Skip", "SKIP LEVEL (AD)", {0.5f, 0.2f}, {0, 0}, kButtonSize, engine::Color::white);
  skip.onClick().addPersistent(loader, "SkipLevel");
  skip.gameObject().findChild("Label")->getComponent<engine::Text>()->setColor(kAdLabel);
  loader.skipButtonModel = skip.gameObject().getComponent<engine::Image>();
}

// A panel of the settings screen over the whole of it, hidden until its button opens it; its back button at the
// bottom closes it again, above the screen's own close button.
engine::GameObject& SettingsPanelContent(engine::GameObject& screen, SettingsPanel& panel, SettingsPanelId id,
                                         const std::string& name) {
  engine::GameObject& content = Panel(screen, name + "Panel", false);
  panel.panel = &content;
  panel.id = id;
  engine::addButton(content, name + "Back", "BACK", {0.5f, 0.27f}, {0, 0}, {600, 130}, {0.3f, 0.3f, 0.35f, 1})
      .onClick()
      .addPersistent(panel, "Close");
  return content;
}

// The control panel: sound and vibration toggles, the level field and the reset.
void BuildControlPanel(engine::GameObject& screen, SettingsScreen& settings) {
  engine::GameObject& content =
      SettingsPanelContent(screen, screen.addComponent<SettingsPanel>(), SettingsPanelId::Control, "Control");
  const auto toggle = [&](const char* name, const char* caption, float height, const char* message) {
    Caption(content, std::string(name) + "Caption", caption, {0.5f, height}, {-160, 0}, 56);
    engine::Button& button =
        engine::addButton(content, name, "", {0.5f, height}, {200, 0}, {260, 130}, {0.2f, 0.45f, 0.7f, 1});
    button.onClick().addPersistent(settings, message);
    return button.gameObject().findChild("Label")->getComponent<engine::Text>();
  };
  settings.soundLabel = toggle("SettingsSound", "SOUND", 0.66f, "ToggleSound");
  settings.vibrationLabel = toggle("SettingsVibration", "VIBRATION", 0.57f, "ToggleVibration");

  Caption(content, "LevelCaption", "LEVEL", {0.5f, 0.48f}, {-160, 0}, 56);
  engine::GameObject& field = content.createChild("LevelField");
  engine::place(field, {0.5f, 0.48f}, {0.5f, 0.48f}, {0.5f, 0.5f}, {200, 0}, {260, 130});
  Backdrop(field, {0.9f, 0.9f, 0.92f, 1});
  settings.levelField = &field.addComponent<engine::TextInput>();
  settings.levelField->onEndEdit().addPersistent(settings, "LevelEdited");

  engine::addButton(content, "SettingsReset", "RESET PROGRESS", {0.5f, 0.38f}, {0, 0}, {600, 130},
                    {0.7f, 0.2f, 0.2f, 1})
      .onClick()
      .addPersistent(settings, "ResetData");
}

// The camera panel: a slider row for each camera speed, and the button that puts the usual speeds back.
void BuildCameraPanel(engine::GameObject& screen) {
  auto& panel = screen.addComponent<CameraPanel>();
  engine::GameObject& content = SettingsPanelContent(screen, panel, SettingsPanelId::Camera, "Camera");
  struct Row {
    const char* name;
    const CameraSpeed* speed;
    float height;
  };
  for (const Row& row : {Row{"ZoomSpeed", &kZoomSpeed, 0.64f}, Row{"GlideSpeed", &kGlideSpeed, 0.52f}}) {
    engine::GameObject& line = content.createChild(std::string(row.name) + "Row");
    engine::place(line, {0.5f, row.height}, {0.5f, row.height}, {0.5f, 0.5f}, {0, 0}, {800, 200});
    auto& binder = line.addComponent<SliderBinder>();
    binder.nameText = &engine::addLabel(line, "Name", "", {0, 1}, {200, -30}, {400, 60}, 44);
    binder.nameText->setAlignment(engine::TextAlignment::Left);
    binder.valueText = &engine::addLabel(line, "Value", "", {1, 1}, {-100, -30}, {200, 60}, 44);
    // The slider takes a thumb's height, over a track of its own so that nothing else lies under the finger.
    engine::GameObject& track = line.createChild(row.name);
    engine::place(track, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {800, 130});
    Backdrop(track, {0.2f, 0.24f, 0.3f, 1});
    binder.slider = &track.addComponent<engine::Slider>();
    panel.rows.push_back({row.speed, &binder});
  }
  engine::addButton(content, "CameraReset", "USUAL SPEEDS", {0.5f, 0.38f}, {0, 0}, {600, 130}, {0.2f, 0.45f, 0.7f, 1})
      .onClick()
      .addPersistent(panel, "OnReset");
}

// The settings button under the happiness bar's left end, and the settings screen it opens over everything: a
// menu of the control and camera panels, and the close button below whichever shows.
void BuildSettings(engine::GameObject& canvas, engine::GameObject& gameplay) {
  engine::GameObject& holder = canvas.createChild("Settings");
  auto& settings = holder.addComponent<SettingsScreen>();
  engine::Button& open =
      engine::addButton(gameplay, "Settings", "SETTINGS", {0, 1}, {150, -124}, {260, 110}, {0.3f, 0.3f, 0.35f, 1});
  open.onClick().addPersistent(settings, "Open");

  engine::GameObject& screen = Panel(canvas, "SettingsScreen", false);
  Backdrop(screen, {0.05f, 0.06f, 0.1f, 0.92f});
  Caption(screen, "Title", "SETTINGS", {0.5f, 0.8f}, {0, 0}, 80);
  engine::GameObject& menu = Panel(screen, "SettingsMenu", true);
  for (const auto& [name, caption, id, height] :
       {std::tuple{"SettingsControl", "CONTROLS", SettingsPanelId::Control, 0.6f},
        std::tuple{"SettingsCamera", "CAMERA", SettingsPanelId::Camera, 0.47f}}) {
    engine::Button& button =
        engine::addButton(menu, name, caption, {0.5f, height}, {0, 0}, {600, 150}, {0.2f, 0.45f, 0.7f, 1});
    auto& opens = button.gameObject().addComponent<SettingsPanelButton>();
    opens.settingsMenu = menu;
    opens.panel = id;
    button.onClick().addPersistent(opens, "OnClick");
  }
  BuildControlPanel(screen, settings);
  BuildCameraPanel(screen);
  engine::addButton(screen, "SettingsClose", "CLOSE", {0.5f, 0.16f}, {0, 0}, kButtonSize, kGo)
      .onClick()
      .addPersistent(settings, "Close");
  settings.panel = &screen;
  settings.menu = &menu;
}

// The state panels start as the main menu shows them: only the main menu is up. The money counter lies above
// them all, so the reward's diamonds can fly to it.
Panels BuildPanels(engine::Engine& engine, GameStateChannel& gameStateChannel, const SharedValue<int>& levelNumber,
                   HappinessUI& meter, BuildMenu& buildMenu, TutorialManager& tutorial) {
  engine::GameObject& canvasObject = engine.createObject("Canvas");
  canvasObject.addComponent<engine::Canvas>();

  engine::GameObject& menu = Panel(canvasObject, "MainMenu", true);
  auto& mainMenu = menu.addComponent<MainMenuScreen>();
  mainMenu.gameStateChannel = &gameStateChannel;
  engine::GameObject& tap = menu.createChild("TapToPlay");
  engine::place(tap, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Backdrop(tap, {0, 0, 0, 0.25f});
  tap.addComponent<engine::Button>().onClick().addPersistent(mainMenu, "OnTapToPlay");
  Caption(tap, "Label", "TAP TO PLAY", {0.5f, 0.3f}, {0, 0}, 64);
  // After the tap's dim backdrop, so that the title lies over it and reads bright; it takes no touches.
  Caption(menu, "Title", "JAMLESS", {0.5f, 0.7f}, {0, 0}, 96);

  // The play screen's bands keep clear of a notch, rounded corners and a home bar.
  engine::GameObject& gameplay = Panel(canvasObject, "Gameplay", false);
  gameplay.addComponent<engine::SafeAreaFilter>();
  engine::Text& levelCaption = Caption(gameplay, "LevelNumber", "", {0.5f, 1}, {0, -120}, 56);
  BuildHappinessBar(gameplay, meter);
  // Over the map and the top of the play screen, under the bar at the bottom.
  engine::GameObject& dim = Panel(gameplay, "TutorialDim", false);
  engine::GameObject& bottom = gameplay.createChild("BottomPanel");
  auto& bottomRect = engine::place(bottom, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {1080, 160});
  Backdrop(bottom, {0.1f, 0.12f, 0.16f, 0.85f});
  BuildBar(bottom, buildMenu);
  TutorialBar(bottom, dim, tutorial);
  GreenTimePopup(gameplay, buildMenu);
  // Shown by the drawing tool while a finger on a road finds no draws left.
  engine::GameObject& noMoves = Caption(gameplay, "NoMoves", "NO MOVES LEFT", {0.5f, 0.5f}, {0, 300}, 64).gameObject();
  noMoves.setActive(false);

  engine::GameObject& complete = Panel(canvasObject, "LevelComplete", false);
  RewardSelector& selector = BuildLevelCompletePanel(complete, levelNumber);
  engine::GameObject& fail = Panel(canvasObject, "LevelFail", false);
  BuildLevelFailPanel(fail, levelNumber);

  engine::GameObject& safeArea = Panel(canvasObject, "SafeArea", true);
  safeArea.addComponent<engine::SafeAreaFilter>();
  engine::GameObject& money = safeArea.createChild("Money");
  engine::place(money, {1, 1}, {1, 1}, {1, 1}, {-24, -84}, {260, 80});  // under the happiness bar
  Backdrop(money, {0.1f, 0.12f, 0.16f, 0.85f});
  money.getComponent<engine::Image>()->setRaycastTarget(false);
  engine::GameObject& icon = money.createChild("Icon");
  engine::place(icon, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {44, 44});
  icon.addComponent<engine::Image>().setColor(kDiamond);
  icon.getComponent<engine::Image>()->setRaycastTarget(false);
  engine::Text& balance = engine::addLabel(money, "Balance", "0", {0.5f, 0.5f}, {30, 0}, {220, 80}, 52);
  selector.target = &money.transform();
  BuildSettings(canvasObject, gameplay);

  const auto rectOf = [](engine::GameObject& widget) { return engine::Ref(*widget.getComponent<engine::RectTransform>()); };
  return {&mainMenu,
          &gameplay,
          &levelCaption,
          &bottomRect,
          {rectOf(levelCaption.gameObject()), rectOf(*gameplay.findChild("HappinessBar")), rectOf(money)},
          &noMoves,
          &complete,
          &fail,
          &balance};
}

// The build menu spends through whichever money store the scene has.
Purse WalletPurse(engine::Engine& engine) {
  const auto wallet = [&engine] { return GameSession::Of(engine).wallet.get(); };
  return {[wallet](int price) { return wallet() && wallet()->HasAtLeast(price); },
          [wallet](int price) {
            Wallet* store = wallet();
            if (!store || !store->CanAfford(price)) return false;
            store->RemoveMoney(price);
            return true;
          }};
}

// Looks down on the level tilted towards +z, +z up the screen, from high enough to see all of it. Until play starts the
// overview frames the floor; the building tool's hand-over then gives the camera to the player's controls, which
// start from that framing and keep to limits made from it (unless the level authors limits of its own).
// ClickAndDrag and Drag are not placed: a press on the floor that glides the camera in would fight the one-finger
// pan on every press, and nothing listens to Drag's offsets.
OverviewCamera& BuildMainCamera(engine::Engine& engine, RoadDrawingTool& tool) {
  engine::GameObject& object = engine.createObject("Main Camera");
  object.setTag("MainCamera");
  object.transform().setPosition({0, LevelData{}.max_height, 0});
  object.transform().setEulerAngles({90 - OverviewCamera::kTiltDegrees, 0, 0});
  object.addComponent<engine::Camera>().setClipPlanes(1, 2000);
  auto& overview = object.addComponent<OverviewCamera>();
  auto& movement = object.addComponent<CameraMovement>();
  movement.startsZoomedOut = true;
  movement.groundFollowsFinger = true;
  movement.focusOffsetX = 0;
  movement.setEnabled(false);
  tool.handOver = [&engine, overview = engine::Ref<OverviewCamera>(overview),
                   movement = engine::Ref<CameraMovement>(movement)]() -> const LevelData* {
    const LevelManager* manager = GameSession::Of(engine).levelManager;
    if (!manager) return nullptr;
    const LevelManager::LevelHandOver handOver = manager->HandOverToBuildingTool();
    if (handOver.selectedLevel && overview && movement) {
      CameraHandOver limits = handOver.camera;
      overview->frameLimits(limits);
      // Starts from the overview's spot, over the floor's middle.
      overview->onFrame();
      movement->applyLevel(limits);
      // A big level starts closer where the player may pan to the rest, so that its cars read on a phone; a pinch
      // out still shows all of it.
      if (limits.enabled && limits.isMovementActivated) movement->comeDownTo(overview->readableHeight());
    }
    return handOver.selectedLevel;
  };
  return overview;
}

// The looks the levels take turns in: gentle shifts of the ambient light that leave the roads, the cars and the
// colours of their destinations as easy to tell apart as in plain daylight.
std::vector<Theme> LevelThemes() {
  return {{"day", {0.8f, 0.85f, 0.95f, 1}, {0.6f, 0.62f, 0.65f, 1}, {0.35f, 0.33f, 0.3f, 1}, {0.75f, 0.82f, 0.92f, 1}},
          {"dusk", {0.9f, 0.72f, 0.62f, 1}, {0.66f, 0.56f, 0.5f, 1}, {0.36f, 0.28f, 0.25f, 1}, {0.85f, 0.62f, 0.5f, 1}},
          {"overcast", {0.74f, 0.77f, 0.8f, 1}, {0.6f, 0.61f, 0.62f, 1}, {0.36f, 0.36f, 0.36f, 1}, {0.7f, 0.72f, 0.74f, 1}}};
}

}  // namespace

void BuildGameScene(engine::Engine& engine, Game& game) {
  GameAssets& assets = game.assets;
  const auto levelNumber = SharedValue<int>::Shared(assets.levelNumber);
  const auto levelIndex = SharedValue<int>::Shared(assets.levelIndex);

  engine::GameObject& managerObject = engine.createObject("LevelManager");
  auto& levelManager = managerObject.addComponent<LevelManager>();
  levelManager.levelParent = managerObject.createChild("Levels").transform();
  for (LevelTemplate& level : game.levels)
    levelManager.catalogue.push_back({&level.data, level.prefab.get(), level.name});
  levelManager.sharedLevelNumber = levelNumber;
  levelManager.sharedLevelIndex = levelIndex;

  auto& traffic = engine.createObject("TrafficController").addComponent<TrafficController>();
  traffic.gameStateChannel = &assets.gameStateChannel;
  traffic.sharedLevelIndex = levelIndex;
  engine::GameObject& buildingTool = engine.createObject("RuntimeRoadCreator");
  buildingTool.addComponent<PointCatalogue>();
  auto& buildMenu = buildingTool.addComponent<BuildMenu>();
  buildMenu.purse = WalletPurse(engine);
  auto& drawingTool = buildingTool.addComponent<RoadDrawingTool>();
  engine.createObject("RouteController").addComponent<RouteController>();
  engine.createObject("InitialTrafficCreator").addComponent<InitialTrafficCreator>().fastTimeScale = kWarmUpTimeScale;
  OverviewCamera& overview = BuildMainCamera(engine, drawingTool);
  auto& themes = engine.createObject("Themes").addComponent<ThemeSelector>();
  themes.themes = LevelThemes();
  themes.levelNumber = levelNumber;

  // The flow hears the channel before the main menu announces itself.
  engine::GameObject& flowObject = engine.createObject("GameFlow");
  auto& gameState = flowObject.addComponent<GameStateRecorder>();
  gameState._gameState = SharedValue<GameState>::Shared(assets.gameState);
  auto& flow = flowObject.addComponent<GameFlow>();
  flow.levelNumber = levelNumber;
  flow.confetti = flowObject.createChild("Confetti").addComponent<engine::ParticleSystem>("confetti");
  auto& listener = flowObject.addComponent<ChannelListener>(&assets.gameStateChannel);
  listener.Response.AddListener(traffic);
  listener.Response.AddListener(gameState);
  listener.Response.AddListener(flow);

  auto& wallet = engine.createObject("DataManager").addComponent<Wallet>();
  auto& meter = engine.createObject("HappinessUI").addComponent<HappinessUI>();
  meter.gameStateChannel = &assets.gameStateChannel;
  meter.levelNumber = levelNumber;
  auto& tutorial = engine.createObject("TutorialManager").addComponent<TutorialManager>();
  const Panels panels = BuildPanels(engine, assets.gameStateChannel, levelNumber, meter, buildMenu, tutorial);
  wallet.moneyDisplay = panels.money;
  flow.mainMenuPanel = panels.mainMenu->gameObject();
  flow.playPanel = panels.gameplay;
  flow.levelCaption = panels.levelNumber;
  flow.winScreen.panel = panels.levelComplete;
  flow.lossScreen.panel = panels.levelFail;
  levelManager.bottomPanel = panels.bottomPanel;
  overview.topInterface = panels.topInterface;
  overview.bottomInterface = {engine::Ref(*panels.bottomPanel)};
  drawingTool.noMovesNotice = panels.noMoves;
}

}  // namespace jamless
