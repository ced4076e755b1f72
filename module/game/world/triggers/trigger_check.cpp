/*
 * Common handler activation: it remembers the trigger, plays its sound when MultiSound is set or
 * the sound has not played yet, and lets the body count the trigger.
 */
#include "module/game/world/triggers/trigger_check.h"

#include "module/game/body/human/model_human.h"
#include "module/game/world/triggers/trigger_dispatcher.h"
#include "module/game/world/triggers/trigger_runner.h"

TriggerCheck::~TriggerCheck() = default;

ModelHuman* TriggerCheck::body() const { return dispatcher_->body(); }

void TriggerCheck::tick() {}

void TriggerCheck::activate(TriggerRunner* trigger) {
  current_ = trigger;
  if (trigger->multiSound() || !trigger->soundPlayed()) {
    trigger->setSoundPlayed(true);
    trigger->playSound();
  }
  body()->countTrigger(trigger);
}

void TriggerCheck::deactivate() { current_ = nullptr; }
