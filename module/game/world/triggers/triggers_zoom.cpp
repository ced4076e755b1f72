/*
 * Activation applies one camera change chosen by the runner's SubType; deactivation puts the step
 * limit back and forgets the current runner.
 */
#include "module/game/world/triggers/triggers_zoom.h"

#include "module/game/body/human/model_human.h"
#include "module/game/body/model_object.h"
#include "module/game/world/camera/game_camera.h"
#include "module/game/world/triggers/trigger_runner_zoom.h"

void TriggersZOOM::activate(TriggerRunner* trigger) {
  // Other bodies return before the common activation runs.
  if (!body()->isPlayer()) return;
  TriggerCheck::activate(trigger);
  auto* zoom = static_cast<TriggerRunnerZoom*>(trigger);
  GameCamera* camera = GameCamera::current();
  switch (zoom->getSubType()) {
    case 0:
      // With no current camera the zoom is skipped.
      if (camera) camera->setZoom(float(zoom->zoomFactor()), false);
      break;
    case 1:
      cameraStepLimit = zoom->getValue();
      break;
    case 2:
      if (camera) camera->setTarget(body()->body()->cameraTarget(), false);
      body()->setCameraFocus(true);
      break;
    // Any other SubType changes nothing beyond the common activation.
    default:
      break;
  }
}

void TriggersZOOM::deactivate() {
  cameraStepLimit = defaultCameraStepLimit;
  current_ = nullptr;
}
