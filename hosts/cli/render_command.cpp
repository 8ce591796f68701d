/*
 * Writes a level as an SVG picture, either as its network stands when loaded or after a scripted
 * play. `run` checks the options and the input, sets up the engine by one of those two paths and
 * hands it to `Draw`, which reads the scene and gathers shapes in one string. On the play path
 * `PlayInput` also fills a `PlayerBuilt`; on the other it stays empty. Later shapes cover earlier
 * ones in SVG, so the order of the blocks in `Draw` is the stacking order.
 */
#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/services/json_input.h"
#include "game/building/build_site.h"
#include "game/scenes/install_game.h"
#include "engine/physics/colliders.h"
#include "engine/spline/spline.h"
#include "game/junctions/junction.h"
#include "game/junctions/traffic_light.h"
#include "game/levels/level_builder.h"
#include "game/levels/level_check.h"
#include "game/roads/junction_point.h"
#include "game/roads/point.h"
#include "game/roads/road.h"
#include "game/roads/route_controller.h"
#include "game/roads/spawn_point_name.h"
#include "game/session/game_session.h"
#include "hosts/cli/commands.h"
#include "hosts/cli/host.h"
#include "hosts/cli/options.h"
#include "hosts/replay/input_script.h"
#include "hosts/replay/play_start.h"

namespace jamless::cli {

namespace {

constexpr Flag kOut{"--out", "FILE.svg"};
constexpr Flag kInput{"--input", "FILE"};
// `--input` and the seed are optional; `run` itself insists on the template and the output file.
constexpr std::array kFlags = {kTemplateFlag, kOut, kInput, kSeedFlag};
// The play command's screen and frame time, for which input files are made.
constexpr glm::vec2 kScreen{1080, 1920};
constexpr float kFrame = 1.0f / 60;
// Play goes on this long after the last touch, so that the last edit has taken.
constexpr int kSettleFrames = 60;

// The route table's debug colours, row by row; rows past the last take cyan.
constexpr std::array<const char*, 8> kRouteColours = {"#ffffff", "#0000ff", "#000000", "#00ff00",
                                                      "#ff0000", "#ffeb04", "#ff00ff", "#00ffff"};

// Seen from above with north up: world x to the right, world z upwards.
std::string At(const glm::vec3& p) {
  std::ostringstream text;
  // SVG's y grows downwards, hence the minus sign: the point (3, 0, 10) is written as "3,-10". The
  // other shape helpers flip z in the same way.
  text << p.x << ',' << -p.z;
  return text.str();
}

std::string Polyline(const std::vector<glm::vec3>& points, const std::string& style) {
  // `style` is pasted in as ready-made attributes, so callers bring their own quotes.
  std::string text = "<polyline fill=\"none\" " + style + " points=\"";
  for (const glm::vec3& p : points) text += At(p) + ' ';
  return text + "\"/>\n";
}

std::string Rect(const engine::Aabb& box, const std::string& fill) {
  std::ostringstream text;
  // An SVG rectangle starts at its top left corner, which here is the smallest x and the largest
  // z: a box from z 2 to z 5 gets y -5 and height 3.
  text << "<rect x=\"" << box.min.x << "\" y=\"" << -box.max.z << "\" width=\"" << box.max.x - box.min.x
       << "\" height=\"" << box.max.z - box.min.z << "\" fill=\"" << fill << "\"/>\n";
  return text.str();
}

std::string Label(const glm::vec3& p, const std::string& text, float size, const std::string& colour) {
  std::ostringstream svg;
  // Both anchors are set to the middle, so the text is centred on `p` rather than starting there.
  svg << "<text x=\"" << p.x << "\" y=\"" << -p.z << "\" font-size=\"" << size << "\" fill=\"" << colour
      << "\" font-family=\"sans-serif\" font-weight=\"bold\" text-anchor=\"middle\" dominant-baseline=\"central\">"
      << text << "</text>\n";
  return svg.str();
}

std::string Circle(const glm::vec3& p, float radius, const std::string& style) {
  std::ostringstream svg;
  svg << "<circle cx=\"" << p.x << "\" cy=\"" << -p.z << "\" r=\"" << radius << "\" " << style << "/>\n";
  return svg.str();
}

std::vector<glm::vec3> Lane(const std::vector<engine::Ref<Point>>& lane) {
  std::vector<glm::vec3> points;
  for (const auto& point : lane) points.push_back(point->transform().position());
  return points;
}

// What the player built, drawn over the level: the roads drawn and the sites switched on.
struct PlayerBuilt {
  // The roads are not owned: they belong to the engine's scene, so the picture must be drawn while
  // that engine still exists.
  std::vector<const Road*> roads;
  // Unlike the roads, the sites are held as copies, taken once the play is over.
  std::vector<BuildSite> sitesOn;
};

std::string DrawBuilt(const PlayerBuilt& built) {
  std::string body;
  for (const Road* road : built.roads) {
    std::vector<glm::vec3> centre;
    // The line runs straight from one spline point to the next, so a curve looks as smooth as its
    // points are dense.
    for (int i = 0; i < road->spline->pointCount(); ++i) centre.push_back(road->spline->pointPosition(i));
    body += Polyline(centre, "stroke=\"#2f7bff\" stroke-width=\"5\" stroke-linejoin=\"round\" stroke-opacity=\"0.85\"");
    // The arrows follow the order of the spline's points. The marker they refer to is defined in
    // the `svg` header that `Draw` writes, so this text works only inside that document.
    body += Polyline(centre, "stroke=\"#ffffff\" stroke-width=\"0.6\" marker-mid=\"url(#arrow)\" marker-end=\"url(#arrow)\"");
  }
  for (const BuildSite& site : built.sitesOn) {
    // A site's `world` is a flat ground point whose y is the world's z.
    const glm::vec3 at(site.world.x, 0, site.world.y);
    body += Circle(at, 4, "fill=\"none\" stroke=\"#00e05a\" stroke-width=\"1.5\"");
    std::string label = site.kind == BuildKind::light ? "ON" : "BRIDGE";
    // The cast drops the fraction, so 12.5 seconds are labelled "12s".
    if (site.greenSeconds) label += " " + std::to_string(static_cast<int>(*site.greenSeconds)) + "s";
    // Lower z is further down in the picture, so the label sits 6 units below the ring's centre,
    // clear of the marker's middle.
    body += Label(at + glm::vec3(0, 0, -6), label, 4, "#00e05a");
  }
  return body;
}

std::string Draw(const engine::Engine& engine, const PlayerBuilt& built) {
  std::string body;
  // The box starts inside out, so that the first floor's corners win both comparisons whatever
  // they are. The view comes from floors alone, so a level needs at least one.
  engine::Aabb view{glm::vec3(1e9f), glm::vec3(-1e9f)};
  for (const engine::GameObject* floor : engine.findWithTag("Floor")) {
    const engine::Aabb& box = floor->getComponent<engine::BoxCollider>()->bounds();
    view = {glm::min(view.min, box.min), glm::max(view.max, box.max)};
    body += Rect(box, "#9fc28a");
  }
  // Junction obstacles come first, so that plain obstacles, in the darker grey, lie over them
  // where the two meet.
  for (const char* tag : {"ObstacleJunction", "Obstacle"})
    for (const engine::GameObject* obstacle : engine.findWithTag(tag))
      body += Rect(obstacle->getComponent<engine::BoxCollider>()->bounds(),
                   std::string(tag) == "Obstacle" ? "#6b6b73" : "#8a8a8a");
  // After a play this finds the player's roads too; they are drawn here like the level's own, and
  // `DrawBuilt` later lays the blue over them.
  for (const Road* road : engine.findAll<Road>()) {
    std::vector<glm::vec3> centre;
    for (int i = 0; i < road->spline->pointCount(); ++i) centre.push_back(road->spline->pointPosition(i));
    body += Polyline(centre, "stroke=\"#3d3d44\" stroke-width=\"10\" stroke-linejoin=\"round\"");
    body += Polyline(centre, "stroke=\"#e8e8e8\" stroke-width=\"0.4\" stroke-dasharray=\"3 3\"");
    // Both directions get the same style; the arrows tell them apart, as each lane is drawn in the
    // order of its own points.
    for (const auto* lane : {&road->forwardPoints, &road->backwardPoints})
      body += Polyline(Lane(*lane), "stroke=\"#c8c8d0\" stroke-width=\"0.6\" marker-mid=\"url(#arrow)\"");
  }
  for (const engine::GameObject* crosswalk : engine.findWithTag("CrossWalk")) {
    const glm::vec3 at = crosswalk->transform().position();
    // Six units to either side make a strip 12 long; the dashes of 1 on and 1 off then turn it
    // into stripes.
    const glm::vec3 across = crosswalk->transform().right() * 6.0f;
    body += Polyline({at - across, at + across}, "stroke=\"#ffffff\" stroke-width=\"4\" stroke-dasharray=\"1 1\"");
  }
  const std::vector<SpawnerRoutes>& allRoutes = GameSession::Of(engine).routes->allRoutes;
  for (std::size_t r = 0; r < allRoutes.size(); ++r) {
    // The index is held at the last colour: row 9 takes entry 7, cyan.
    const std::string colour = kRouteColours[std::min(r, kRouteColours.size() - 1)];
    for (const Route& route : allRoutes[r].routes) {
      std::vector<glm::vec3> points;
      for (const auto& point : route.points) points.push_back(point->transform().position());
      body += Polyline(points, "stroke=\"" + colour + "\" stroke-width=\"0.8\" stroke-opacity=\"0.7\"");
    }
  }
  for (const TrafficLight* light : engine.findAll<TrafficLight>()) {
    const bool groupA = light->group == TrafficLight::Group::A;
    body +=
        Circle(light->transform().position(), 2.2f,
               std::string("fill=\"") + (groupA ? "#ff9d00" : "#9b4dff") + "\" stroke=\"#000\" stroke-width=\"0.4\"");
    body += Label(light->transform().position(), groupA ? "A" : "B", 2.6f, "#000");
  }
  for (const Junction* junction : engine.findAll<Junction>()) {
    glm::vec3 middle(0);
    const auto gates = junction->gameObject().getComponentsInChildren<JunctionGate>();
    for (const JunctionGate* gate : gates) {
      // The centre is built up as an average, each of four gates adding a quarter of its position.
      // Without gates the loop does not run, so nothing is divided by zero and the name lands at
      // the origin.
      middle += gate->transform().position() / static_cast<float>(gates.size());
      body += Circle(gate->transform().position(), 3.6f, "fill=\"#ffffff\" stroke=\"#000\" stroke-width=\"0.4\"");
      body += Label(gate->transform().position(), std::to_string(gate->number), 5, "#000");
    }
    body += Label(middle, junction->name, 9, "#ffe36e");
  }
  // Spawners come after the network, so that their large discs and letters are not hidden by roads
  // and routes.
  for (const SpawnPointName* spawn : engine.findAll<SpawnPointName>()) {
    body += Circle(spawn->transform().position(), 7, "fill=\"#1f5fbf\" stroke=\"#fff\" stroke-width=\"1\"");
    body += Label(spawn->transform().position(), spawn->letter, 10, "#fff");
  }
  // What the player built goes on last, so that nothing covers it.
  body += DrawBuilt(built);
  // About a thousand pixels across, whatever the map's size.
  const float scale = 1000 / std::max(view.max.x - view.min.x, view.max.z - view.min.z);
  std::ostringstream svg;
  // The view box starts at the top left, so its y is the negated largest z. The longer side gets
  // the thousand pixels and the other keeps the proportion: a floor 200 wide and 100 deep has
  // scale 5 and becomes 1000 by 500.
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << view.min.x << ' ' << -view.max.z << ' '
      << view.max.x - view.min.x << ' ' << view.max.z - view.min.z << "\" width=\"" << scale * (view.max.x - view.min.x)
      << "\" height=\"" << scale * (view.max.z - view.min.z) << "\">\n"
      << "<defs><marker id=\"arrow\" viewBox=\"0 0 6 6\" refX=\"3\" refY=\"3\" markerWidth=\"4\" markerHeight=\"4\" "
         "orient=\"auto\"><path d=\"M0,0 L6,3 L0,6 z\" fill=\"#f0f0f0\"/></marker></defs>\n"
      << body << "</svg>\n";
  return svg.str();
}

// The level played under `seed` with the touches of `input` (warm-up, tap to play, every touch, then a second),
// and what the player built in it; false, with `problem` set, when a touch cannot be fed.
bool PlayInput(engine::Engine& engine, const replay::InputScript& input, PlayerBuilt& built, std::string& problem) {
  if (!replay::StartPlay(engine, kFrame)) {
    problem = "cannot be played: the level's play never started";
    return false;
  }
  // Taken once play has started and before any touch is fed, so that the level's own roads are not
  // counted as the player's.
  const std::vector<Road*> before = engine.findAll<Road>();
  replay::InputScriptPlayer player(input);
  // The time is worked out from the frame number instead of being summed, so rounding does not
  // build up: frame 120 is at about 2 seconds. The loop ends only after 60 frames in which the
  // player reports that it has finished.
  for (long long frame = 1, settled = 0; settled < kSettleFrames; ++frame) {
    // Touches due by this frame's time are fed before the engine advances, so that the same frame
    // can act on them.
    if (!player.feed(engine, static_cast<double>(frame) * kFrame, problem)) return false;
    engine.advance(kFrame);
    if (player.finished()) ++settled;
  }
  // Only roads present at the end are compared, so one that was drawn and then removed during play
  // does not appear.
  for (const Road* road : engine.findAll<Road>())
    if (std::find(before.begin(), before.end(), road) == before.end()) built.roads.push_back(road);
  for (const BuildSite& site : BuildSites(engine))
    if (site.on) built.sitesOn.push_back(site);
  return true;
}

int run(const Options& options, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> name = options.value(kTemplateFlag.name);
  const std::optional<std::string> path = options.value(kOut.name);
  if (!name || !path) return usageError(renderCommand, "--template LNAME and --out FILE.svg are required", err);
  std::uint64_t seed = 0;
  std::string problem;
  if (!readSeed(options, seed, problem)) return usageError(renderCommand, problem, err);
  std::optional<replay::InputScript> input;
  if (const std::optional<std::string> file = options.value(kInput.name)) {
    const std::optional<std::string> text = readTextFile(*file, engine::kMaxJsonInputBytes + 1);
    // This is the message for an unreadable file; the parser is handed the same string for its
    // own. In both cases `input` stays empty, and that is what the check below looks at.
    std::string fault = "cannot be read";
    if (text) input = replay::ParseInputScript(*text, kScreen, fault);
    if (!input) return usageError(renderCommand, "--input " + *file + " " + fault, err);
  }
  std::vector<std::string> unbuilt;
  // The list has to stay alive for the rest of the run, since `level` is a pointer obtained from
  // it.
  const std::vector<LevelTemplate> levels = BuildBuiltinLevelTemplates(nullptr, unbuilt);
  const LevelTemplate* level = FindLevelTemplate(levels, *name);
  if (!level) {
    err << "jamless render: no level template named \"" << *name << "\"\n";
    return 1;
  }
  engine::Engine engine(seed);
  PlayerBuilt built;
  // Declared after the engine, so it is destroyed before the engine it was installed on.
  std::unique_ptr<Game> game;
  if (input) {
    // The screen is set before the game is installed, and to the size the input was parsed for, so
    // that touches in pixels land where they were meant to.
    engine.input().setScreen(kScreen.x, kScreen.y);
    game = InstallGame(engine, {std::nullopt, *name});
    if (!PlayInput(engine, *input, built, problem)) {
      err << "jamless render: --input " << *options.value(kInput.name) << " " << problem << '\n';
      return 1;
    }
  } else {
    // Without input no game is installed and no frame is played: the picture shows the network
    // just as it was loaded.
    LoadLevelNetwork(engine, *level);
  }
  std::ofstream file(*path);
  file << Draw(engine, built);
  // A file that could not be opened leaves the stream in a failed state, so this test covers that
  // case too.
  if (!file) {
    err << "jamless render: cannot write " << *path << '\n';
    return 1;
  }
  out << "wrote " << *path << '\n';
  return 0;
}

}  // namespace

const Command renderCommand{
    "render", "--template LNAME --out FILE.svg [--input FILE [--seed S]]",
    "draw a level from above as SVG: roads, lanes, junctions, spawners, sites and routes; with --input, after "
    "playing its touches under seed S (0), as solve writes them, with the roads drawn (blue) and the sites switched "
    "on (green)",
    kFlags, run};

}  // namespace jamless::cli
