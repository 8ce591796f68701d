/*
 * Builds the visible part of a player road from boxes, discs and arrows placed under a look
 * object. Callers pass world points: road pieces and end markers convert them to the look's local
 * space, while the trace head is a child object set directly in world space. All pieces draw on
 * one shared set of materials, so the discard look swaps the material of each renderer and leaves
 * other roads as they were.
 */
#include "game/building/player_road_look.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <string>

#include "engine/render/mesh_shapes.h"
#include "engine/render/renderers.h"

namespace jamless {

namespace {

// A player road lies over the level's: its top clears the level road's centre line and the junction boxes.
constexpr float kPlayerRoadTop = 0.25f;
constexpr float kArrowLength = 2.4f;
constexpr float kArrowWidth = 2;
constexpr float kTraceHeadDiameter = 5;
constexpr float kEndPointDiameter = 8;

struct Looks {
  engine::MaterialRef road = engine::makeMaterial("player_road", engine::srgb(0x3d6fb6));
  engine::MaterialRef arrow = engine::makeMaterial("player_arrow", engine::srgb(0xffffff));
  engine::MaterialRef traceHead = engine::makeMaterial("trace_head", engine::srgb(0xffd23f));
  engine::MaterialRef endPoint = engine::makeMaterial("end_point", engine::srgb(0x34c759));
  engine::MaterialRef discard = engine::makeMaterial("discard", engine::srgb(0xb0625f, 0.6f));
};

// Made on the first call rather than at program start, then reused by every later piece.
const Looks& TheLooks() {
  static const Looks looks;
  return looks;
}

glm::vec3 Local(engine::GameObject& look, const glm::vec3& world) {
  return look.transform().inverseTransformPoint(world);
}

}  // namespace

void AddPlayerRoadPiece(engine::GameObject& look, const glm::vec3& from, const glm::vec3& to) {
  const Looks& looks = TheLooks();
  const glm::vec3 a = Local(look, from), b = Local(look, to);
  // Height is dropped so the piece lies level: from (0, 0, 0) to (3, 1, 4) gives (3, 0, 4), length
  // 5, at the lower height 0.
  const glm::vec3 flat{b.x - a.x, 0, b.z - a.z};
  const float length = glm::length(flat);
  // Points one above the other give no direction, and dividing by zero would spoil the rotation,
  // so nothing is added.
  if (length <= 0) return;
  const glm::quat facing = engine::lookRotation(flat / length);
  const glm::vec3 base{a.x, std::min(a.y, b.y), a.z};
  engine::addMeshShape(look, "Player asphalt", "cube", looks.road,
                       base + flat * 0.5f + glm::vec3(0, kPlayerRoadTop / 2, 0),
                       {kPlayerRoadWidth, kPlayerRoadTop, length}, facing);
  // Only the start gets a disc; in a chain, the next piece's disc rounds the bend.
  engine::addDisc(look, "Player bend", looks.road, base, kPlayerRoadWidth, kPlayerRoadTop);
  // A flat three-sided cone ("arrow"): its tip points along the road.
  engine::addMeshShape(look, "Arrow", "arrow", looks.arrow,
                       base + flat * 0.5f + glm::vec3(0, kPlayerRoadTop + 0.05f, 0), {kArrowWidth, 0.1f, kArrowLength},
                       facing);
}

engine::GameObject& AddTraceHead(engine::GameObject& look, const glm::vec3& at) {
  engine::GameObject& head = look.createChild("Waypoint marker");
  // Sits at the head's own origin, so moving the head object carries the disc along.
  engine::addDisc(head, "Marker", TheLooks().traceHead, glm::vec3(0), kTraceHeadDiameter, kPlayerRoadTop + 0.1f);
  MoveTraceHead(head, at);
  return head;
}

void MoveTraceHead(engine::GameObject& head, const glm::vec3& at) { head.transform().setPosition(at); }

void AddEndPointMarker(engine::GameObject& look, const glm::vec3& at) {
  engine::addDisc(look, "End point", TheLooks().endPoint, Local(look, at), kEndPointDiameter, kPlayerRoadTop + 0.1f);
}

void ShowDiscarded(engine::GameObject& look) {
  for (engine::MeshRenderer* renderer : look.getComponentsInChildren<engine::MeshRenderer>(true))
    renderer->setMaterial(TheLooks().discard);
}

}  // namespace jamless
