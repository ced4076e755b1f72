/*
 * Reads a Spawn element into a runner at (X, Y) with its Name and, when Animation is not empty, a
 * start move built from its "|"-separated items. Each move copies the runner's position into the
 * spawn point, rounded.
 */
#include "module/game/world/runners/spawn_runner.h"

#include <vector>

#include "module/game/base/text_utils.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/stage/runner_kind.h"

SpawnRunner::SpawnRunner(const pugi::xml_node& element)
    : Runner(Point3D{readFloat(element.attribute("X")), readFloat(element.attribute("Y")), 0.0}),
      element_(element),
      name_(readText(element.attribute("Name"))) {
  kind_ = kRunnerSpawn;
  const std::string animation = readText(element.attribute("Animation"));
  // When Animation is missing or empty, startMove_ stays null.
  if (!animation.empty()) {
    std::vector<std::string> items;
    // "Run|3|1" becomes {"Run", "3", "1"} for MoveTransition::fromList.
    splitString(animation, "|", items);
    startMove_ = MoveTransition::fromList(items);
  }
}

SpawnRunner::~SpawnRunner() = default;

void SpawnRunner::moveBy(const Point3D& delta) {
  Runner::moveBy(delta);
  // The spawn point is written only here, so it stays (0, 0, 0) until the first move.
  spawnPoint_.setXRounded(position_.x);
  spawnPoint_.setYRounded(position_.y);
}
