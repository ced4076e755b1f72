/*
 * Builds the animation trigger: it reads Output as a boolean, and everything else comes from the
 * base trigger.
 */
#include "module/game/world/triggers/trigger_runner_animation.h"

#include "module/game/base/xml_attributes.h"

TriggerRunnerAnimation::TriggerRunnerAnimation(const std::string& name, int32_t type, double x, double y,
                                               double width, double height, const pugi::xml_node& element,
                                               ElementSet* set)
    : TriggerRunner(name, type, x, y, width, height, element, set), output_(readBool(element.attribute("Output"))) {}
