#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/building/road_drawing_tool.h"
#include "game/roads/point_catalogue.h"
#include "game/frame/game_flow.h"
#include "game/frame/traffic_controller.h"
#include "game/levels/level_manager.h"
#include "game/roads/route_controller.h"
#include "game/scenes/camera_movement.h"
#include "game/scenes/install_game.h"
#include "game/scenes/main_menu_screen.h"
#include "game/scenes/overview_camera.h"
#include "game/scenes/scenes.h"
#include "game/session/game_session.h"
#include "game/traffic/initial_traffic_creator.h"

namespace jamless {

namespace {

// The warm-up behind the main menu starts at this many times normal speed.
constexpr float kWarmUpTimeScale = 8;

engine::RectTransform& Place(engine::GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                             glm::vec2 position, glm::vec2 size) {
  auto& rect = object.addComponent<engine::RectTransform>();
  rect.setAnchors(anchorMin, anchorMax);
  rect.setPivot(pivot);
  rect.setAnchoredPosition(position);
  rect.setSizeDelta(size);
  return rect;
}

// A panel over the whole screen, tinted so that the map shows through.
engine::GameObject& Panel(engine::GameObject& canvas, const std::string& name, bool active) {
  engine::GameObject& panel = canvas.createChild(name);
  Place(panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel.setActive(active);
  return panel;
}

engine::Text& Caption(engine::GameObject& parent, const std::string& name, std::string text, glm::vec2 anchor,
                      glm::vec2 position, int fontSize) {
  engine::GameObject& object = parent.createChild(name);
  Place(object, anchor, anchor, {0.5f, 0.5f}, position, {900, fontSize * 2.0f});
  auto& caption = object.addComponent<engine::Text>(std::move(text));
  caption.setFontSize(fontSize);
  caption.setRaycastTarget(false);
  return caption;
}

void Backdrop(engine::GameObject& panel, const engine::Color& colour) {
  auto& image = panel.addComponent<engine::Image>();
  image.setColor(colour);
}

struct Panels {
  MainMenuScreen* mainMenu;
  engine::GameObject* gameplay;
  engine::Text* levelNumber;
  engine::RectTransform* bottomPanel;
  engine::GameObject* noMoves;
  engine::GameObject* levelComplete;
  engine::GameObject* levelFail;
};

// The state panels start as the main menu shows them: only the main menu is up.
Panels BuildPanels(engine::Engine& engine, GameStateChannel& gameStateChannel) {
  engine::GameObject& canvasObject = engine.createObject("Canvas");
  canvasObject.addComponent<engine::Canvas>();

  engine::GameObject& menu = Panel(canvasObject, "MainMenu", true);
  auto& mainMenu = menu.addComponent<MainMenuScreen>();
  mainMenu.gameStateChannel = &gameStateChannel;
  engine::GameObject& tap = menu.createChild("TapToPlay");
  Place(tap, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Backdrop(tap, {0, 0, 0, 0.25f});
  tap.addComponent<engine::Button>().onClick().addPersistent(mainMenu, "OnTapToPlay");
  Caption(tap, "Label", "TAP TO PLAY", {0.5f, 0.3f}, {0, 0}, 64);
  // After the tap's dim backdrop, so that the title lies over it and reads bright; it takes no touches.
  Caption(menu, "Title", "JAMLESS", {0.5f, 0.7f}, {0, 0}, 96);

  engine::GameObject& gameplay = Panel(canvasObject, "Gameplay", false);
  engine::Text& levelNumber = Caption(gameplay, "LevelNumber", "", {0.5f, 1}, {0, -120}, 56);
  engine::GameObject& bottom = gameplay.createChild("BottomPanel");
  auto& bottomRect = Place(bottom, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {1080, 160});
  Backdrop(bottom, {0.1f, 0.12f, 0.16f, 0.85f});
  // Shown by the drawing tool while a finger on a road finds no draws left.
  engine::GameObject& noMoves = Caption(gameplay, "NoMoves", "NO MOVES LEFT", {0.5f, 0.5f}, {0, 300}, 64).gameObject();
  noMoves.setActive(false);

  engine::GameObject& complete = Panel(canvasObject, "LevelComplete", false);
  Backdrop(complete, {0.05f, 0.3f, 0.1f, 0.6f});
  Caption(complete, "Title", "LEVEL COMPLETE", {0.5f, 0.6f}, {0, 0}, 80);

  engine::GameObject& fail = Panel(canvasObject, "LevelFail", false);
  Backdrop(fail, {0.35f, 0.05f, 0.05f, 0.6f});
  Caption(fail, "Title", "LEVEL FAILED", {0.5f, 0.6f}, {0, 0}, 80);

  return {&mainMenu, &gameplay, &levelNumber, &bottomRect, &noMoves, &complete, &fail};
}

// Looks down on the level tilted towards +z, +z up the screen, from high enough to see all of it. Until play starts the
// overview frames the floor; the building tool's hand-over then gives the camera to the player's controls, which
// start from that framing and keep to limits made from it (unless the level authors limits of its own).
// ClickAndDrag and Drag are not placed: a press on the floor that glides the camera in would fight the one-finger
// pan on every press, and nothing listens to Drag's offsets.
void BuildMainCamera(engine::Engine& engine, RoadDrawingTool& tool) {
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
    }
    return handOver.selectedLevel;
  };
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
  auto& drawingTool = buildingTool.addComponent<RoadDrawingTool>();
  engine.createObject("RouteController").addComponent<RouteController>();
  engine.createObject("InitialTrafficCreator").addComponent<InitialTrafficCreator>().fastTimeScale = kWarmUpTimeScale;
  BuildMainCamera(engine, drawingTool);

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

  const Panels panels = BuildPanels(engine, assets.gameStateChannel);
  flow.mainMenuPanel = panels.mainMenu->gameObject();
  flow.playPanel = panels.gameplay;
  flow.levelCaption = panels.levelNumber;
  flow.winScreen.panel = panels.levelComplete;
  flow.lossScreen.panel = panels.levelFail;
  levelManager.bottomPanel = panels.bottomPanel;
  drawingTool.noMovesNotice = panels.noMoves;
}

}  // namespace jamless
