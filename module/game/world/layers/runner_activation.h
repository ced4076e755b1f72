// A layer's activation lists: its buildings in placement order, every
// runner of them, and the buildings bodies are inside now. Only the play
// layer uses them: each camera move brings every building's occupancy up
// to date and updates the buildings in view; each world step moves the
// runners of the occupied buildings.
#pragma once

#include <vector>

#include "module/framework/base/cc_rect.h"

class Building;
class ModelHuman;
class Runner;

class RunnerActivation {
 public:
  RunnerActivation() = default;
  RunnerActivation(const RunnerActivation&) = delete;
  RunnerActivation& operator=(const RunnerActivation&) = delete;

  // The world's body list, read on every update from now on.
  void bindBodies(const std::vector<ModelHuman*>* bodies) { bodies_ = bodies; }
  // The building's runners, set by set, then the building.
  void registerBuilding(Building* building);
  // None before the first building.
  Building* lastBuilding() const { return buildings_.empty() ? nullptr : buildings_.back(); }
  // The first entry of the building leaves the occupied list.
  void deactivate(Building* building);
  // Each body, in order, enters or leaves the building: inside while it is
  // active, started and in play and its bounds meet the building's area.
  // A body that leaves makes its detectors forget the building's surfaces.
  void updateOccupancy(Building* building, const std::vector<ModelHuman*>& bodies);
  // Every building's occupancy (with the bound bodies), and the world's
  // update of each building whose area meets the view, edges included.
  void update(const scene2d::CCRect& view);
  // Nobody inside anything, every runner at its run start.
  void reset();

  const std::vector<ModelHuman*>* bodies() const { return bodies_; }
  const std::vector<Building*>& occupied() const { return occupied_; }
  const std::vector<Runner*>& runners() const { return runners_; }
  const std::vector<Building*>& buildings() const { return buildings_; }

 private:
  const std::vector<ModelHuman*>* bodies_ = nullptr;
  std::vector<Building*> occupied_;
  std::vector<Runner*> runners_;
  std::vector<Building*> buildings_;
};
