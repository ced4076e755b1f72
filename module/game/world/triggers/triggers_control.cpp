/*
 * Each entry into a control trigger logs a line and flips the entering body's key input between
 * enabled and disabled.
 */
#include "module/game/world/triggers/triggers_control.h"

#include "module/framework/base/cc_log.h"
#include "module/game/body/human/model_human.h"
#include "module/game/body/key_input_buffer.h"

void TriggersCONTROL::activate(TriggerRunner* trigger) {
  scene2d::ccLog("TriggersCONTROL::active");
  TriggerCheck::activate(trigger);
  body()->keyInput().toggleEnabled();
}
