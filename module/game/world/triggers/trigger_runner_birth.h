// A birth trigger (Type 11): a body entering it has the bodies its
// participant names in Respawns respawned, after Time frames (at normal
// speed), when their participants allow the spawn name Spawn. The delay is
// counted by each waiting body's own birth handler; the trigger keeps no
// state.
#pragma once

#include <string>

#include "module/game/world/triggers/trigger_runner.h"

class ModelHuman;

class TriggerRunnerBirth : public TriggerRunner {
 public:
  // Time (0 when absent) and Spawn.
  TriggerRunnerBirth(const std::string& name, int32_t type, double x, double y, double width, double height,
                     const pugi::xml_node& element, ElementSet* set);
  ~TriggerRunnerBirth() override;

  // The body made anew and put at the set's first spawn point with the
  // spawn's start move, started at once; "Action SPAWN" shows. Nothing
  // without a body or a spawn point.
  void spawn(ModelHuman* body);

  double time() const { return time_; }
  const std::string& spawnName() const { return spawnName_; }

 private:
  double time_;
  std::string spawnName_;
};
