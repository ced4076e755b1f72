// The trigger runners of an element set, each of the class its Type names.
#include <string>

#include "module/game/base/xml_attributes.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/triggers/trigger_kinds.h"
#include "module/game/world/triggers/trigger_runner.h"
#include "module/game/world/triggers/trigger_runner_trick.h"

void ElementSet::createTriggerRunner(const std::vector<pugi::xml_node>& elements) {
  for (const pugi::xml_node& element : elements) {
    const int32_t type = readInt(element.attribute("Type"));
    std::unique_ptr<TriggerRunner> made = makeTriggerRunner(
        readText(element.attribute("Name")), type, readFloat(element.attribute("X")), readFloat(element.attribute("Y")),
        readFloat(element.attribute("Width")), readFloat(element.attribute("Height")), element, this);
    if (!made) continue;  // a Type without a class changes nothing
    TriggerRunner* trigger = made.release();
    triggers_.push_back(trigger);
    if (type == kTriggerTrick) trickTriggers_.push_back(static_cast<TriggerRunnerTrick*>(trigger));
    trigger->loadMotion(element);
    allRunners_.push_back(trigger);
  }
}
