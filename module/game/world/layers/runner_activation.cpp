/*
 * Keeps a layer's buildings and their runners, and tracks which buildings have bodies inside.
 * registerBuilding fills the lists at load time. Each update walks the buildings in registration
 * order: it first settles which bound bodies are in each building, then updates those the view
 * meets. reset empties the occupancy and restarts every runner for a new run.
 */
#include "module/game/world/layers/runner_activation.h"

#include <algorithm>

#include "module/game/body/human/model_human.h"
#include "module/game/body/model_interaction.h"
#include "module/game/world/buildings/building.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/runners/runner.h"

namespace {

// All three must hold: the body is started, it is in play, and its bounds meet the building's
// area.
bool isInside(ModelHuman* body, const Building& building) {
  return body->isStarted() && body->isInPlay() && building.area().intersects(body->bounds());
}

}  // namespace

void RunnerActivation::registerBuilding(Building* building) {
  for (const ElementSet* set : building->elementSets())
    runners_.insert(runners_.end(), set->allRunners().begin(), set->allRunners().end());
  buildings_.push_back(building);
}

void RunnerActivation::deactivate(Building* building) {
  const auto entry = std::find(occupied_.begin(), occupied_.end(), building);
  if (entry != occupied_.end()) occupied_.erase(entry);
}

void RunnerActivation::updateOccupancy(Building* building, const std::vector<ModelHuman*>& bodies) {
  for (ModelHuman* body : bodies) {
    if (isInside(body, *building)) {
      // This is checked before the body is added, so the building joins the occupied list while it
      // still reports itself unoccupied.
      if (!building->isOccupied()) occupied_.push_back(building);
      if (!building->contains(body)) {
        building->addBody(body);
        body->setLastBuilding(building);
      }
      continue;
    }
    // The body is outside. A negative count skips the rest. A count of zero drops the building
    // from the occupied list. Any non-negative count makes the body forget the building's
    // collision runners.
    const int left = building->removeBody(body);
    if (left < 0) continue;
    if (left == 0) deactivate(building);
    body->interaction()->forgetRunner(building->collisionRunners());
  }
}

void RunnerActivation::update(const scene2d::CCRect& view) {
  static const std::vector<ModelHuman*> kNoBodies;
  // If no bodies are bound, occupancy runs over an empty list, so no body enters or leaves.
  const std::vector<ModelHuman*>& bodies = bodies_ ? *bodies_ : kNoBodies;
  for (Building* building : buildings_) {
    updateOccupancy(building, bodies);
    if (building->area().intersects(view)) building->update();
  }
}

void RunnerActivation::reset() {
  occupied_.clear();
  for (Runner* runner : runners_) runner->restart();
  for (Building* building : buildings_) building->clearBodies();
}
