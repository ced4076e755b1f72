/*
 * Reads the catching Distance (200 when absent) and keeps the closed flag that callers set;
 * restart reopens it.
 */
#include "module/game/world/triggers/trigger_runner_catching.h"

#include "module/game/base/xml_attributes.h"

TriggerRunnerCatching::TriggerRunnerCatching(const std::string& name, int32_t type, double x, double y,
                                             double width, double height, const pugi::xml_node& element,
                                             ElementSet* set)
    : TriggerRunner(name, type, x, y, width, height, element, set),
      distance_(readDouble(element.attribute("Distance"), 200.0)) {}

void TriggerRunnerCatching::restart() {
  TriggerRunner::restart();
  // The base restart runs first, so the fired and sound marks clear together with the closed flag.
  closed_ = false;
}
