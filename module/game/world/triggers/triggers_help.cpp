/*
 * Help trigger handler. activate opens the prompt through TriggerRunnerHelp::show for a non-bot
 * body, when promptsOnThisTrack holds and the body is in an action interval. deactivate pauses the
 * run scene while the shared helpShown flag is still set.
 */
#include "module/game/world/triggers/triggers_help.h"

#include "module/game/body/human/model_human.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/services/player/user_record.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/run/run_scene.h"
#include "module/game/world/triggers/trigger_runner_help.h"

bool TriggersHELP::promptsOnThisTrack() {
  UserRecord* record = UserRecord::current();
  // Having no profile counts as having no stars, so the prompts show.
  return !record || record->getStars(GameSettings::instance()->getTrackName()) == 0;
}

void TriggersHELP::activate(TriggerRunner* trigger) {
  TriggerCheck::activate(trigger);
  if (body()->participant()->isBot()) return;
  if (!promptsOnThisTrack()) return;
  if (body()->isInActionInterval()) TriggerRunnerHelp::show(static_cast<TriggerRunnerHelp*>(trigger));
}

void TriggersHELP::deactivate() {
  if (TriggerRunnerHelp::helpShown && RunScene::current) RunScene::current->setPaused(true);
  current_ = nullptr;
}
