/*
 * Turns the tagged lights and crosswalks of the scene into plain records, searching the engine
 * afresh on each call and keeping no state, so a returned list is a snapshot that later building
 * does not update.
 */
#include "game/building/build_site.h"

#include <string_view>

#include "engine/core/engine.h"
#include "game/junctions/cross_walk.h"
#include "game/junctions/junction.h"
#include "game/junctions/light_controller.h"
#include "game/junctions/traffic_light.h"

namespace jamless {

namespace {
glm::vec2 ground(const engine::Transform& transform) {
  const glm::vec3 at = transform.position();
  return {at.x, at.z};
}
}  // namespace

std::vector<BuildSite> BuildSites(const engine::Engine& engine) {
  std::vector<BuildSite> sites;
  for (const TrafficLight* light : engine.findAll<TrafficLight>()) {
    if (!light->gameObject().compareTag("LightBuild")) continue;
    const Junction* junction = light->gameObject().getComponentInParent<Junction>();
    const LightController* controller = light->gameObject().getComponentInParent<LightController>();
    // Stays empty when no LightController is found for the light; otherwise group A reads
    // greenSecondsA and any other group greenSecondsB.
    std::optional<float> green;
    if (controller)
      green = light->group == TrafficLight::Group::A ? controller->greenSecondsA : controller->greenSecondsB;
    sites.push_back(
        {BuildKind::light, junction ? junction->name : "", ground(light->transform()), light->isPlaced, green});
  }
  // A crosswalk site is named "CrossWalk " and the road it crosses.
  static constexpr std::string_view kPrefix = "CrossWalk ";
  for (const CrossWalk* site : engine.findAll<CrossWalk>()) {
    if (!site->gameObject().compareTag("CrossWalk")) continue;
    const std::string& name = site->gameObject().name();
    // "CrossWalk Main" gives "Main"; a name without the prefix is reported whole, so the site is
    // still listed.
    const std::string road = name.starts_with(kPrefix) ? name.substr(kPrefix.size()) : name;
    sites.push_back({BuildKind::crosswalk, road, ground(site->transform()), site->bridgeBuilt, std::nullopt});
  }
  return sites;
}

}  // namespace jamless
