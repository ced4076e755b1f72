// A named point of the track where a body is born, with the move it starts
// with. Bodies are born at it, birth triggers respawn them there, and the
// gameplay scene finds each participant's spawn by name.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>

#include "module/game/base/point3d.h"
#include "module/game/body/human/spawn_place.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/stage/runner.h"

class SpawnRunner : public Runner, public SpawnPlace {
 public:
  // At (X, Y) of the element; its Name; its Animation ("move|frame|flag")
  // as the start move when not empty. Kind 8. The spawn point stays
  // (0, 0, 0) until the first move.
  explicit SpawnRunner(const pugi::xml_node& element);
  ~SpawnRunner() override;

  // Slot 0: the runner's move; the spawn point follows, rounded to 1e-7.
  void moveBy(const Point3D& delta) override;

  const pugi::xml_node& element() const { return element_; }
  // Null when the element has no Animation.
  MoveTransition* startMove() const override { return startMove_.get(); }
  const Point3D& spawnPoint() const override { return spawnPoint_; }
  const std::string& name() const { return name_; }

 private:
  pugi::xml_node element_;
  std::unique_ptr<MoveTransition> startMove_;
  Point3D spawnPoint_;
  std::string name_;
};
