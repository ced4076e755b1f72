/*
 * Holds the birth trigger's Time and Spawn and respawns a body. spawn resets the body for the run,
 * puts it at the element set's first spawn point, marks it started, and shows a message on the
 * current run scene if there is one.
 */
#include "module/game/world/triggers/trigger_runner_birth.h"

#include "module/framework/base/cc_log.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/body/human/model_human.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/run/run_scene.h"
#include "module/game/world/runners/spawn_runner.h"

TriggerRunnerBirth::TriggerRunnerBirth(const std::string& name, int32_t type, double x, double y, double width,
                                       double height, const pugi::xml_node& element, ElementSet* set)
    : TriggerRunner(name, type, x, y, width, height, element, set),
      time_(readDouble(element.attribute("Time"))),
      spawnName_(readText(element.attribute("Spawn"))) {}

TriggerRunnerBirth::~TriggerRunnerBirth() = default;

void TriggerRunnerBirth::spawn(ModelHuman* body) {
  // Returns before resetForRun, so without a set or a spawn point the body is left exactly as it
  // was.
  if (!body || !set_ || set_->spawns().empty()) return;
  body->resetForRun();
  // The set's first spawn point, whatever Spawn says: that only chooses
  // the bodies and names the respawn.
  SpawnRunner* spawn = set_->spawns().front();
  scene2d::ccLog("\n\nPLAY!!! %s -- pos x = %f y = %f\n\n", spawnName_.c_str(), spawn->spawnPoint().x,
                 spawn->spawnPoint().y);
  body->setStarted(true);
  body->spawnAt(spawn);
  // Outside a run there is no current scene, and the message is skipped.
  if (RunScene::current) RunScene::current->showMessage("Action SPAWN");
}
