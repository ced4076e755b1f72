/*
 * Reads Value as a double and SubType as an integer from the element, both 0 when absent, after
 * the base has read the common attributes.
 */
#include "module/game/world/triggers/trigger_runner_zoom.h"

#include "module/game/base/xml_attributes.h"

TriggerRunnerZoom::TriggerRunnerZoom(const std::string& name, int32_t type, double x, double y, double width,
                                     double height, const pugi::xml_node& element, ElementSet* set)
    : TriggerRunner(name, type, x, y, width, height, element, set),
      value_(readDouble(element.attribute("Value"))),
      subType_(readInt(element.attribute("SubType"))) {}
