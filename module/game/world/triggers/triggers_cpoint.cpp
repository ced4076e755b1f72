#include "module/game/world/triggers/triggers_cpoint.h"

#include <memory>

#include "module/game/body/human/model_human.h"
#include "module/game/body/key_input_buffer.h"
#include "module/game/body/moves/move_transition.h"
#include "module/game/body/participants/participant_descriptor.h"
#include "module/game/world/arbiter/main_game.h"
#include "module/game/world/run/run_scene.h"
#include "module/game/world/triggers/trigger_runner_cpoint.h"

namespace {

void showMessage(const char* text) {
  if (RunScene::current) RunScene::current->showMessage(text);
}

}  // namespace

void TriggersCPOINT::activate(TriggerRunner* trigger) {
  TriggerCheck::activate(trigger);
  auto* checkpoint = static_cast<TriggerRunnerCPoint*>(trigger);
  switch (checkpoint->getSubType()) {
    case TriggerRunnerCPoint::kRestart:
      MainGame::instance()->endRunLost(body(), checkpoint->getTime());
      showMessage("ACTION: Trigger Restart");
      break;
    case TriggerRunnerCPoint::kFinish:
      finish(checkpoint);
      break;
    case TriggerRunnerCPoint::kLoss:
      if (body()->participant()->lose) MainGame::instance()->endRunLost(body(), checkpoint->getTime());
      if (std::unique_ptr<MoveTransition> start = checkpoint->startTransition()) body()->playTransition(start.get());
      showMessage("ACTION: Trigger LOST");
      break;
    default:
      break;
  }
}

void TriggersCPOINT::finish(TriggerRunnerCPoint* trigger) {
  // Whether a failure ended the run before, read before the finish is
  // reported: reporting it marks the body's end as recorded too, so a test
  // made after it would always find an end and the End move would never
  // play.
  const bool endedBefore = body()->isEndCodeRecorded();
  if (body()->participant()->victory) MainGame::instance()->finishRun(body(), trigger);
  body()->keyInput().disable();
  std::unique_ptr<MoveTransition> move = endedBefore ? trigger->startTransition() : trigger->endTransition();
  if (move) body()->playTransition(move.get());
}
