/*
 * Checks recorded input at three depths: ParseInputScript turning JSON text into a script,
 * InputScriptPlayer feeding that script to an engine as its times come, and the whole `play`
 * command reading it from a file. Parser tests need only text and a screen size; player tests
 * build a small engine with a camera or with the widgets of a WidgetScreen; command tests write
 * their files through PlayWithInput. Parsing and feeding both report failure by an empty or false
 * result and a `problem` text, where events are counted from 0. A script is moved into its player,
 * so another play needs a newly parsed one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "hosts/cli/commands.h"
#include "hosts/replay/input_script.h"

namespace jamless::cli {
namespace {

using replay::InputScript;
using replay::InputScriptPlayer;
using replay::ParseInputScript;
using replay::ScriptedTouch;

// The parser refuses "screen" points outside this size, and the engines below get the same size,
// so a scripted pixel and a touch position can be compared directly.
constexpr glm::vec2 kScreen{1080, 1920};

TEST(InputScript, RefusesAMalformedFileOrEventNamingTheEvent) {
  struct Case {
    const char* text;
    const char* refusal;  // the start of the message
  };
  // Well-formed JSON, 70 arrays deep and so six past the limit of 64: the refusal is for the depth
  // and not for the syntax. It is a named string because the table below keeps only a pointer to
  // its characters.
  const std::string deep = std::string(70, '[') + std::string(70, ']');
  // The rows on order and fingers need the whole script read: times may repeat but not go back, so
  // a "down" and a "move" both at 1 pass and the refusal falls on event 2. Fingers are followed
  // separately, so finger 0 being down does not let finger 1 lift, and a tap leaves its finger up,
  // so a "move" after it is refused.
  const Case cases[] = {
      {"{\"events\": [", "is not JSON"},
      {"[]", "needs an object with an \"events\" array"},
      {"{\"events\": {}}", "needs an object with an \"events\" array"},
      {"{\"events\": [1]}", "event 0 is not an object"},
      {R"({"events": [{"type": "tap", "world": [0, 0]}]})", "event 0 needs \"t\""},
      {R"({"events": [{"t": -1, "type": "tap", "world": [0, 0]}]})", "event 0 needs \"t\""},
      {R"({"events": [{"t": "5", "type": "tap", "world": [0, 0]}]})", "event 0 needs \"t\""},
      {R"({"events": [{"t": 1, "type": "press", "world": [0, 0]}]})", "event 0 needs \"type\""},
      {R"({"events": [{"t": 1, "world": [0, 0]}]})", "event 0 needs \"type\""},
      {R"({"events": [{"t": 1, "type": "tap", "world": [0, 0], "finger": 2}]})", "event 0 has \"finger\""},
      {R"({"events": [{"t": 1, "type": "tap", "world": [0, 0], "finger": 0.5}]})", "event 0 has \"finger\""},
      {R"({"events": [{"t": 1, "type": "tap", "world": [0, 0], "screen": [1, 1]}]})", "event 0 needs one point"},
      {R"({"events": [{"t": 1, "type": "tap"}]})", "event 0 needs one point"},
      {R"({"events": [{"t": 1, "type": "tap", "world": [0, 0, 0]}]})", "event 0 has \"world\" other than"},
      {R"({"events": [{"t": 1, "type": "tap", "screen": [1, "2"]}]})", "event 0 has \"screen\" other than"},
      {R"({"events": [{"t": 1, "type": "tap", "screen": [2000, 10]}]})", "event 0 has a \"screen\" point off"},
      {R"({"events": [{"t": 1, "type": "tap", "world": [0, 0], "times": 2}]})", "event 0 has an unknown key"},
      {R"({"events": [{"t": 2, "type": "tap", "world": [0, 0]}, {"t": 1, "type": "tap", "world": [0, 0]}]})",
       "event 1 comes before"},
      {R"({"events": [{"t": 1, "type": "tap", "world": [0, 0]}, {"t": 2, "type": "move", "world": [0, 0]}]})",
       "event 1 moves or lifts a finger that is not down"},
      {R"({"events": [{"t": 1, "type": "down", "world": [0, 0]}, {"t": 2, "type": "up", "world": [0, 0],
          "finger": 1}]})",
       "event 1 moves or lifts a finger that is not down"},
      {R"({"events": [{"t": 1, "type": "down", "world": [0, 0]}, {"t": 1, "type": "move", "world": [1, 0]},
          {"t": 2, "type": "tap", "world": [0, 0]}]})",
       "event 2 puts down a finger that is already down"},
      {R"({"events": [{"t": 1, "type": "down", "button": "Next"}]})", "event 0 has \"button\", which only"},
      {R"({"events": [{"t": 1, "type": "tap", "button": "Next", "screen": [1, 1]}]})",
       "event 0 has \"button\", which only"},
      {R"({"events": [{"t": 1, "type": "tap", "button": ""}]})", "event 0 has \"button\" other than"},
      {R"({"events": [{"t": 1, "type": "tap", "button": 3}]})", "event 0 has \"button\" other than"},
      {R"({"events": [{"t": 1, "type": "text", "text": "7"}]})", "event 0 needs \"field\", the name of a text field"},
      {R"({"events": [{"t": 1, "type": "text", "field": "", "text": "7"}]})", "event 0 needs \"field\""},
      {R"({"events": [{"t": 1, "type": "text", "field": "LevelField"}]})", "event 0 needs \"text\", a string"},
      {R"({"events": [{"t": 1, "type": "text", "field": "LevelField", "text": 7}]})", "event 0 needs \"text\""},
      {R"({"events": [{"t": 1, "type": "text", "field": "LevelField", "text": "7", "world": [0, 0]}]})",
       "event 0 has \"world\", which a \"text\" event may not have"},
      {R"({"events": [{"t": 1, "type": "slide", "slider": "ZoomSpeed", "value": "2"}]})",
       "event 0 needs \"value\", a number"},
      {R"({"events": [{"t": 1, "type": "slide", "value": 2}]})", "event 0 needs \"slider\", the name of a slider"},
      {R"({"events": [{"t": 1, "type": "slide", "slider": "ZoomSpeed", "value": 2, "text": "7"}]})",
       "event 0 has \"text\", which a \"slide\" event may not have"},
      {R"({"events": [{"t": 1, "type": "tap", "button": "Next", "value": 2}]})",
       "event 0 has \"value\", which only a \"text\" or \"slide\" event may have"},
      {deep.c_str(), "nests deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so that a message from the row before cannot satisfy this one.
    std::string problem;
    EXPECT_FALSE(ParseInputScript(c.text, kScreen, problem)) << c.text;
    // rfind from position 0 can match only at the start, which makes this a starts-with check; the
    // rest of the message is free to change.
    EXPECT_EQ(problem.rfind(c.refusal, 0), 0u) << c.text << "\n  " << problem;
  }
}

TEST(InputScript, ReadsTimesTypesFingersAndPoints) {
  std::string problem;
  const std::optional<InputScript> script = ParseInputScript(R"({"events": [
      {"t": 5.0, "type": "down", "world": [3, -4]},
      {"t": 5.0, "type": "down", "screen": [1080, 0], "finger": 1},
      {"t": 5.05, "type": "move", "world": [3.5, -4]},
      {"t": 9, "type": "up", "world": [4, -4]},
      {"t": 9, "type": "up", "screen": [0, 1920], "finger": 1},
      {"t": 10, "type": "tap", "screen": [540, 960]}]})",
                                                             kScreen, problem);
  ASSERT_TRUE(script) << problem;
  // ASSERT, because the lines below index up to touches[5].
  ASSERT_EQ(script->touches.size(), 6u);
  using Type = ScriptedTouch::Type;
  // Events 0 and 1 share the time 5.0 and keep the order of the file, so index 1 is the second
  // finger.
  const ScriptedTouch& second = script->touches[1];
  EXPECT_EQ(second.type, Type::Down);
  EXPECT_EQ(second.finger, 1);
  // False for a "screen" point, given in pixels; true for a "world" point, whose two numbers are x
  // and z on the ground.
  EXPECT_FALSE(second.onGround);
  // Exactly the screen's width is accepted, as is the height in (0, 1920): the range includes both
  // ends.
  EXPECT_EQ(second.point, glm::vec2(1080, 0));
  EXPECT_EQ(script->touches[2].type, Type::Move);
  // The time has to be kept as a double: 5.05 rounded to a float would fail this comparison.
  EXPECT_DOUBLE_EQ(script->touches[2].time, 5.05);
  EXPECT_TRUE(script->touches[2].onGround);
  EXPECT_EQ(script->touches[3].type, Type::Up);
  EXPECT_EQ(script->touches[5].type, Type::Tap);
}

// Works backwards from the result: the touch's pixel is sent through the camera as a ray, and the
// ray must meet the ground at the scripted point.
TEST(InputScript, AGroundPointTouchesThePixelTheMainCameraSeesItAtWhenItsTimeComes) {
  engine::Engine engine;
  engine.input().setScreen(kScreen.x, kScreen.y);
  engine::GameObject& eye = engine.createObject("camera");
  eye.setTag("MainCamera");
  eye.transform().setPosition({10, 60, -40});
  // Tilted 55 degrees, so that depth on the ground and height on the screen are not simply
  // proportional; a conversion that ignored perspective would miss the point.
  eye.transform().setEulerAngles({55, 0, 0});
  eye.addComponent<engine::Camera>();
  std::string problem;
  std::optional<InputScript> script =
      ParseInputScript(R"({"events": [{"t": 0.5, "type": "down", "world": [12, 7]}]})", kScreen, problem);
  ASSERT_TRUE(script) << problem;
  InputScriptPlayer player(std::move(*script));

  // Nothing is due yet, and that is a success: feed returns false only when an event that is due
  // cannot be carried out.
  ASSERT_TRUE(player.feed(engine, 0.49, problem)) << problem;
  EXPECT_EQ(engine.input().touchCount(), 0);
  // An event is due as soon as the time equals its own, not first in the step after it.
  ASSERT_TRUE(player.feed(engine, 0.5, problem)) << problem;
  ASSERT_EQ(engine.input().touchCount(), 1);
  const engine::Ray ray = engine::Camera::main(engine)->screenPointToRay(engine.input().touch(0)->position);
  // The ground is y = 0, so the distance s solves origin.y + s * direction.y = 0. From a height of
  // 60 with direction.y = -0.8, s is 75.
  const glm::vec3 ground = ray.at(-ray.origin.y / ray.direction.y);
  EXPECT_NEAR(ground.x, 12, 1e-2);
  EXPECT_NEAR(ground.z, 7, 1e-2);
  // The first finger also counts as mouse button 0, so code that reads the mouse sees the scripted
  // touch.
  EXPECT_TRUE(engine.input().mouseButtonDown(0));
}

TEST(InputScript, AGroundPointWithoutAMainCameraStopsThePlayNamingTheEvent) {
  engine::Engine engine;
  std::string problem;
  // Both events are due at 0. The first gives a pixel and needs no camera, so the message has to
  // name event 1, the one that does.
  std::optional<InputScript> script = ParseInputScript(
      R"({"events": [{"t": 0, "type": "tap", "screen": [1, 1]}, {"t": 0, "type": "tap", "world": [0, 0]}]})", kScreen,
      problem);
  ASSERT_TRUE(script) << problem;
  InputScriptPlayer player(std::move(*script));
  EXPECT_FALSE(player.feed(engine, 0, problem));
  EXPECT_EQ(problem.rfind("event 1:", 0), 0u) << problem;
}

// A screen of kScreen pixels, one per canvas unit, to place widgets on.
struct WidgetScreen {
  // The body runs after both members below are initialised, so the canvas object already exists
  // here.
  WidgetScreen() {
    engine.input().setScreen(kScreen.x, kScreen.y);
    canvas.addComponent<engine::Canvas>().setScaleMode(engine::CanvasScale::ConstantPixelSize);
  }
  // An image of `size` centred at the pixel `at`, on a new object named `name`, for a widget to go on.
  engine::GameObject& add(const char* name, glm::vec2 at, glm::vec2 size) {
    engine::GameObject& object = engine.createObject(name);
    object.transform().setParent(&canvas.transform());
    auto& rect = object.addComponent<engine::RectTransform>();
    // Both anchors in the same corner: the position then counts from that corner and the size
    // delta is the full size. A widget of 200 by 100 at (300, 400) covers x from 200 to 400 and y
    // from 350 to 450.
    rect.setAnchors({0, 0}, {0, 0});
    rect.setAnchoredPosition(at);
    rect.setSizeDelta(size);
    object.addComponent<engine::Image>();
    return object;
  }
  // Declared before `canvas`, whose initialiser creates an object in it; members are initialised
  // in the order of their declaration.
  engine::Engine engine;
  engine::GameObject& canvas = engine.createObject("canvas");
};

TEST(InputScript, AButtonTapTouchesTheCentreOfTheUsableUncoveredButtonOfThatNameAndClicksIt) {
  WidgetScreen screen;
  engine::Engine& engine = screen.engine;
  // One counter for all the buttons, never reset: the final count of 1 also shows that the refused
  // taps clicked nothing.
  int clicks = 0;
  const auto addButton = [&](const char* name, glm::vec2 at) -> engine::GameObject& {
    engine::GameObject& object = screen.add(name, at, {200, 100});
    object.addComponent<engine::Button>().onClick().add([&] { ++clicks; });
    return object;
  };
  addButton("Next", {300, 400});
  addButton("Hidden", {300, 800}).setActive(false);
  addButton("Locked", {300, 1200}).getComponent<engine::Button>()->setInteractable(false);
  // Same place and size for both; "Over" is added later and so lies on top, which leaves "Under"
  // active and interactable but covered.
  addButton("Under", {700, 400});
  addButton("Over", {700, 400});
  // Four different reasons, inactive, not interactable, covered and absent, that all give the same
  // message but for the name.
  for (const char* name : {"Hidden", "Locked", "Under", "Missing"}) {
    std::string problem;
    std::optional<InputScript> script = ParseInputScript(
        std::string(R"({"events": [{"t": 0.5, "type": "tap", "button": ")") + name + "\"}]}", kScreen, problem);
    ASSERT_TRUE(script) << problem;
    InputScriptPlayer player(std::move(*script));
    EXPECT_FALSE(player.feed(engine, 0.5, problem)) << name;
    EXPECT_EQ(problem,
              std::string("event 0: no active, interactable, uncovered button is named \"") + name + "\" at 0.5 s");
  }
  std::string problem;
  std::optional<InputScript> script =
      ParseInputScript(R"({"events": [{"t": 0.5, "type": "tap", "button": "Next"}]})", kScreen, problem);
  ASSERT_TRUE(script) << problem;
  InputScriptPlayer player(std::move(*script));
  ASSERT_TRUE(player.feed(engine, 0.5, problem)) << problem;
  // Nothing steps the engine between feed and this line, so the click has to happen within feed
  // itself.
  EXPECT_EQ(clicks, 1);
  // The tap's touch can still be read after feed, at the button's centre, and counts as over a
  // widget, which lets it be told apart from a touch on the map.
  ASSERT_EQ(engine.input().touchCount(), 1);
  EXPECT_EQ(engine.input().touch(0)->position, glm::vec2(300, 400));
  EXPECT_TRUE(engine::pointerOverWidget(engine));
}

TEST(InputScript, TextAndSlideEventsSetTheUsableWidgetOfThatNameAndReadBackTheSame) {
  WidgetScreen screen;
  engine::Engine& engine = screen.engine;
  const auto addWidget = [&](const char* name, glm::vec2 at) -> engine::GameObject& {
    return screen.add(name, at, {400, 130});
  };
  auto& field = addWidget("LevelField", {300, 400}).addComponent<engine::TextInput>();
  std::string finished;
  // Filled only by the end of an edit, so setting the text without finishing the edit would leave
  // it empty.
  field.onEndEdit().add([&](const std::string& text) { finished = text; });
  auto& slider = addWidget("ZoomSpeed", {300, 800}).addComponent<engine::Slider>();
  // The script asks for 9, which lies above this range, so the slider ends at 3.
  slider.setRange(0.5f, 3);
  addWidget("Locked", {300, 1200}).addComponent<engine::Slider>().setInteractable(false);

  const std::string text = R"({"events": [{"t": 0.5, "type": "text", "field": "LevelField", "text": "7"},
      {"t": 0.5, "type": "slide", "slider": "ZoomSpeed", "value": 9}, {"t": 1, "type": "tap", "button": "Next"}]})";
  std::string problem;
  std::optional<InputScript> script = ParseInputScript(text, kScreen, problem);
  ASSERT_TRUE(script) << problem;
  // Writing, parsing and writing again must give the same text, so nothing is lost or altered on
  // the way.
  const std::string written = replay::InputScriptText(*script);
  std::optional<InputScript> again = ParseInputScript(written, kScreen, problem);
  ASSERT_TRUE(again) << problem;
  EXPECT_EQ(replay::InputScriptText(*again), written);
  // Compared as JSON values, so spacing and the order of the keys may differ from the text above.
  EXPECT_EQ(nlohmann::json::parse(written), nlohmann::json::parse(text));
  InputScriptPlayer player(std::move(*script));
  // The tap on "Next" is due at 1 and this feed stops at 0.5, so it does not matter that no such
  // button exists.
  ASSERT_TRUE(player.feed(engine, 0.5, problem)) << problem;
  EXPECT_EQ(finished, "7");                   // typed and the edit finished
  EXPECT_EQ(slider.value(), 3);               // a drag past the end stops there
  EXPECT_EQ(engine.input().touchCount(), 0);  // no finger on the map

  // "Locked" is a slider that is not interactable. "ZoomSpeed" is usable but is a slider, so a
  // "text" event does not find it: the kind of widget has to match as well as the name.
  for (const auto& [event, refusal] :
       {std::pair{R"({"t": 0, "type": "slide", "slider": "Locked", "value": 1})", "slider is named \"Locked\""},
        std::pair{R"({"t": 0, "type": "text", "field": "ZoomSpeed", "text": "1"})",
                  "text field is named \"ZoomSpeed\""}}) {
    std::optional<InputScript> wrong =
        ParseInputScript(std::string(R"({"events": [)") + event + "]}", kScreen, problem);
    ASSERT_TRUE(wrong) << problem;
    InputScriptPlayer refused(std::move(*wrong));
    EXPECT_FALSE(refused.feed(engine, 0, problem));
    EXPECT_EQ(problem, std::string("event 0: no active, interactable, uncovered ") + refusal + " at 0 s");
  }
}

// The play command with an input file written to a scratch folder.
class PlayWithInput : public ::testing::Test {
 protected:
  // The folder is created at once because write opens files in it and an ofstream does not create
  // directories.
  PlayWithInput() : dir(std::filesystem::temp_directory_path() / ("jamless-input-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~PlayWithInput() override { std::filesystem::remove_all(dir); }
  std::string write(const std::string& name, const std::string& text) {
    const std::filesystem::path file = dir / name;
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // command reads it.
    std::ofstream(file) << text;
    return file.string();
  }
  // Replaces `out` and `err` instead of adding to them, so after several runs they hold the text
  // of the latest.
  int play(std::vector<std::string> flags, std::string& out, std::string& err) {
    flags.insert(flags.begin(), "play");
    std::ostringstream outText, errText;
    const int status = runCommand(flags, outText, errText);
    out = outText.str();
    err = errText.str();
    return status;
  }
  std::filesystem::path dir;
};

TEST_F(PlayWithInput, TheSameFileGivesTheSameOutput) {
  const std::string file = write("drag.json", R"({"events": [
      {"t": 1.0, "type": "down", "world": [0, 0]},
      {"t": 1.05, "type": "move", "world": [2, 1]},
      {"t": 1.5, "type": "move", "screen": [600, 1000]},
      {"t": 1.6, "type": "down", "screen": [300, 1200], "finger": 1},
      {"t": 2.0, "type": "up", "screen": [600, 900]},
      {"t": 2.0, "type": "up", "screen": [300, 1200], "finger": 1},
      {"t": 3.0, "type": "tap", "world": [1, 1]},
      {"t": 3.2, "type": "tap", "world": [1, 1]}]})");
  // The file's pixels have to fit the screen given here: the largest, (600, 1000) and (300, 1200),
  // lie within 720 by 1280.
  const std::vector<std::string> flags = {"--template", "L1", "--seconds", "5",        "--seed",  "4",
                                          "--input",    file, "--json",    "--screen", "720x1280"};
  std::string first, second, err;
  ASSERT_EQ(play(flags, first, err), 0) << err;
  ASSERT_EQ(play(flags, second, err), 0) << err;
  EXPECT_EQ(first, second);
}

// The settings screen played from a file on a kept data folder: the level typed into its field is stored, the
// camera speed slid to stays a preference, and every button tapped, the build bar's too, answers with the tap sound.
TEST_F(PlayWithInput, SettingsTypedAndSlidThroughAFileAreStoredAndEveryTapSounds) {
  const std::string data = (dir / "data").string();
  // The order follows the screens: a tap is refused unless its button is active and uncovered at
  // that time, so each panel has to be opened before its widgets are used and left before the next
  // one is opened.
  const std::string file = write("settings.json", R"({"events": [
      {"t": 0.5, "type": "tap", "button": "road"},
      {"t": 1.0, "type": "tap", "button": "Settings"},
      {"t": 1.1, "type": "tap", "button": "SettingsControl"},
      {"t": 1.2, "type": "text", "field": "LevelField", "text": "7"},
      {"t": 1.3, "type": "tap", "button": "ControlBack"},
      {"t": 1.4, "type": "tap", "button": "SettingsCamera"},
      {"t": 1.5, "type": "slide", "slider": "ZoomSpeed", "value": 2.5},
      {"t": 1.6, "type": "tap", "button": "SettingsClose"}]})");
  std::string out, err;
  // Level 4 shows no tutorial over its build bar.
  ASSERT_EQ(play({"--level", "4", "--seconds", "2", "--data-dir", data, "--input", file, "--json"}, out, err), 0)
      << err;
  const nlohmann::json summary = nlohmann::json::parse(out);
  std::vector<std::string> sounds;
  for (const nlohmann::json& event : summary["events"])
    if (event["kind"] == "sound") sounds.push_back(event["name"]);
  // The music from the start, then TapToPlay and the seven buttons.
  EXPECT_EQ(sounds, (std::vector<std::string>{"music", "tap", "tap", "tap", "tap", "tap", "tap", "tap"}));
  // A separate command reads the level from the folder, which shows that it was stored and not
  // just held by the game that ended.
  std::ostringstream stored, ignored;
  const std::vector<std::string> progress = {"progress", "--data-dir", data};
  ASSERT_EQ(runCommand(progress, stored, ignored), 0);
  EXPECT_EQ(stored.str(), "7\n");
  std::ifstream preferences(dir / "data" / "preferences.json");
  // 2.5 is exact in binary, even as a float, so plain equality works here.
  EXPECT_EQ(nlohmann::json::parse(preferences)["camera_zoom_speed"], 2.5);
}

TEST_F(PlayWithInput, RefusesABadFileOrScreenBeforePlaying) {
  const std::string missing = (dir / "missing.json").string();
  // Event 0 is valid and event 1 lacks its type, so the index in the message is tested too.
  const std::string malformed =
      write("malformed.json", R"({"events": [{"t": 1, "type": "tap", "world": [0, 0]}, {"t": 2}]})");
  struct Case {
    std::vector<std::string> flags;
    std::string message;
  };
  // /dev/zero has no end, so that row passes only if reading stops at the size limit. The last
  // row's point is the middle of a 1080 by 1920 screen but lies off one of 100 by 100: the file is
  // checked against the size that --screen gives.
  const Case cases[] = {
      {{"--input", missing}, "--input " + missing + " cannot be read"},
      {{"--input", malformed}, "--input " + malformed + " event 1 needs \"type\""},
      {{"--input", "/dev/zero"}, "--input /dev/zero is larger than 1 MiB"},
      {{"--screen", "1080"}, "--screen must be"},
      {{"--screen", "0x1920"}, "--screen must be"},
      {{"--screen", "1080x-5"}, "--screen must be"},
      {{"--screen", "100x100", "--input",
        write("middle.json", R"({"events": [{"t": 1, "type": "tap", "screen": [540, 960]}]})")},
       "event 0 has a \"screen\" point off the 100x100 screen"},
  };
  for (const Case& c : cases) {
    std::string out, err;
    EXPECT_EQ(play(c.flags, out, err), 2) << c.flags[1];
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find("usage: jamless play"), std::string::npos) << err;
    // An empty output shows that the refusal came before play had printed anything.
    EXPECT_EQ(out, "");
  }
}

}  // namespace
}  // namespace jamless::cli

namespace jamless::cli {
namespace {

// Level 1 played for 200 s, its road tutorial done before, with a recorded slow drag from a point of spawner A's
// road: across open ground to C's road it builds a road that cars drive; ending on open ground it builds nothing
// and costs nothing.
TEST_F(PlayWithInput, ARecordedDragToAnotherRoadBuildsAPlayerRoadThatCarsDrive) {
  // Written straight into `dir`, because that is the data folder of the runs below.
  write("preferences.json", R"({"Path": 1})");
  const auto played = [this](const std::vector<std::string>& extra) {
    // The bar holds still, so that the level does not end before the cars reach the drawn road.
    const std::string still = JAMLESS_TEST_FIXTURES "/remote-config-meter-at-rest.json";
    std::vector<std::string> flags = {"--level", "1", "--seconds", "200", "--json", "--remote-config", still,
                                      "--data-dir", dir.string()};
    flags.insert(flags.end(), extra.begin(), extra.end());
    std::string out, err;
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // lambda that returns JSON.
    EXPECT_EQ(play(flags, out, err), 0) << err;
    return nlohmann::json::parse(out);
  };
  // The run without input gives the number of draws to compare with, so the test does not depend
  // on how many the level grants.
  const int draws = played({})["drawsLeft"].get<int>();
  ASSERT_GT(draws, 0);

  const nlohmann::json built = played({"--input", JAMLESS_TEST_FIXTURES "/level1-road-from-a-to-c.json"});
  ASSERT_EQ(built["playerRoads"].size(), 1u) << built["playerRoads"];
  EXPECT_EQ(built["drawsLeft"], draws - 1);
  EXPECT_GT(built["playerRoads"][0]["cars"].get<int>(), 0);
  // Two different ends rule out a road that starts and stops at the same place.
  EXPECT_NE(built["playerRoads"][0]["start"], built["playerRoads"][0]["end"]);

  const nlohmann::json open = played({"--input", JAMLESS_TEST_FIXTURES "/level1-drag-ending-on-open-ground.json"});
  EXPECT_TRUE(open["playerRoads"].empty());
  EXPECT_EQ(open["drawsLeft"], draws);
}

}  // namespace
}  // namespace jamless::cli
