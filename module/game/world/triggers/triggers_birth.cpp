/*
 * Handles respawns through birth triggers. activate looks up the entering body's respawn names and
 * arms the handler of each named body whose allowed spawns include this trigger's name. From then
 * on, each tick of an armed handler counts up until the scaled delay is reached, then spawns the
 * handler's own body at the trigger. disarm clears the runner, the flag and the counter together.
 */
#include "module/game/world/triggers/triggers_birth.h"

#include <algorithm>

#include "module/game/base/rounding.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/run/run_scene.h"
#include "module/game/world/triggers/trigger_dispatcher.h"
#include "module/game/world/triggers/trigger_runner_birth.h"

void TriggersBIRTH::disarm() {
  runner_ = nullptr;
  armed_ = false;
  counter_ = 0;
}

void TriggersBIRTH::activate(TriggerRunner* trigger) {
  TriggerCheck::activate(trigger);
  auto* birth = static_cast<TriggerRunnerBirth*>(trigger);
  // Cancelling comes first and needs no running scene.
  if (armed_ && runner_ == birth) disarm();
  if (!RunScene::current) return;
  for (ModelHuman* respawned : RunScene::current->findBodiesByNames(body()->participant()->respawns)) {
    const std::vector<std::string>& allowed = respawned->participant()->allowedSpawns;
    if (std::find(allowed.begin(), allowed.end(), birth->spawnName()) != allowed.end())
      if (TriggersBIRTH* handler = respawned->triggerDispatcher()->getBirthHandler()) handler->arm(birth);
  }
}

void TriggersBIRTH::arm(TriggerRunnerBirth* trigger) {
  runner_ = trigger;
  counter_ = 0;
  armed_ = true;
  ModelHuman* waiting = body();
  // An already active body keeps its flags as they are; re-arming still restarts the count from 0.
  if (!waiting->isActive()) {
    waiting->setStarted(true);
    waiting->setInPlay(true);
    waiting->setActive(true);
  }
}

void TriggersBIRTH::tick() {
  if (!armed_) return;
  ++counter_;
  const double delay = double(GameSettings::instance()->timeFactor) * runner_->time();
  // For example, a timeFactor of 2 and a Time of 1.5 give a delay of 3.0, so the spawn happens on
  // the third tick. A delay below 1 spawns on the first tick.
  if (counter_ < truncateToInt32(delay)) return;
  // The runner is kept in a local because disarm nulls runner_ before the spawn call.
  TriggerRunnerBirth* birth = runner_;
  disarm();
  birth->spawn(body());
}
