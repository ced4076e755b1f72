/*
 * Catching handler for a pursuer. activate compares the x of the pursuer's centre node with each
 * arrestable body's centre node, against the pursuer's direction, and queues those far enough
 * behind in caught_. catchAll later acts on the queued players and empties the list. The trigger's
 * closed flag is shared by every body using it: a player entering sets it, and a non-player
 * leaving clears it.
 */
#include "module/game/world/triggers/triggers_catching.h"

#include <cmath>

#include "module/game/body/human/model_human.h"
#include "module/game/body/model_node.h"
#include "module/game/body/model_object.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/run/run_scene.h"
#include "module/game/world/triggers/trigger_dispatcher.h"
#include "module/game/world/triggers/trigger_runner_catching.h"

TriggersCATCHING::~TriggersCATCHING() = default;

void TriggersCATCHING::activate(TriggerRunner* trigger) {
  TriggerCheck::activate(trigger);
  auto* catching = static_cast<TriggerRunnerCatching*>(trigger);
  // A closed trigger is ignored entirely, even by the player.
  if (catching->isClosed()) return;
  ModelHuman* hunter = body();
  if (hunter->isPlayer()) catching->setClosed(true);
  const float distance = float(catching->distance());
  const ModelNode* com = dispatcher_->comNode();
  // Without this body's centre node or a running scene, nothing is caught, but a player has
  // already closed the trigger.
  if (!com || !RunScene::current) return;
  const int32_t direction = hunter->direction();
  for (ModelHuman* hunted : RunScene::current->findBodiesByNames(hunter->participant()->arrests)) {
    const ModelNode* huntedCom = hunted->comNode();
    if (!huntedCom) continue;
    const double dx = com->position().x - huntedCom->position().x;
    // For example, with direction 1 and a distance of 5, a pursuer at x 20 catches a body at x 12
    // (dx 8), but not one at x 17 (dx 3) or at x 25 (dx −5). A dx of 0 never catches.
    if (((dx > 0 && direction > 0) || (dx < 0 && direction < 0)) && distance < std::fabs(dx)) {
      hunter->setCatching(true);
      caught_.push_back(hunted);
    }
  }
}

void TriggersCATCHING::deactivate() {
  body()->setCatching(false);
  // Only a non-player reopens the trigger, and only while it still holds a current trigger.
  if (!body()->isPlayer() && current_) static_cast<TriggerRunnerCatching*>(current_)->setClosed(false);
  current_ = nullptr;
}

void TriggersCATCHING::catchAll() {
  for (ModelHuman* hunted : caught_) {
    // Non-player entries are skipped here and dropped by the clear below.
    if (!hunted->isPlayer()) continue;
    if (GameCamera* camera = GameCamera::current()) camera->setTarget(body()->body()->cameraTarget(), false);
    MainGame::instance()->endRunCaught(hunted);
  }
  caught_.clear();
}
