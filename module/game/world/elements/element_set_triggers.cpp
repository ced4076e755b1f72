// The trigger runners of an element set: one class per Trigger Type.
#include <cstdint>

#include "module/game/body/key_combination.h"
#include "module/game/world/base/xml_attributes.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/triggers/trigger_runner.h"
#include "module/game/world/triggers/trigger_runner_ai.h"
#include "module/game/world/triggers/trigger_runner_trick.h"

namespace {

struct TriggerArea {
  std::string name;
  int32_t type;
  double x, y, width, height;
};

using MakeTrigger = TriggerRunner* (*)(const TriggerArea& area, const pugi::xml_node& element, ElementSet* set);

TriggerRunner* makePlain(const TriggerArea& a, const pugi::xml_node&, ElementSet*) {
  return new TriggerRunner(a.name, a.type, a.x, a.y, a.width, a.height);
}
TriggerRunner* makeAI(const TriggerArea& a, const pugi::xml_node& element, ElementSet*) {
  return new TriggerRunnerAI(a.name, a.x, a.y, a.width, a.height, KeyCombination::fromXml(element));
}
TriggerRunner* makeTrick(const TriggerArea& a, const pugi::xml_node&, ElementSet*) {
  return new TriggerRunnerTrick(a.name, a.x, a.y, a.width, a.height);
}

// By Type, 0 to 15; none for 8, 9 and 14.
constexpr MakeTrigger kTriggerKinds[16] = {
    &makePlain, &makeAI, nullptr, nullptr, nullptr, nullptr, nullptr, &makeTrick,
    nullptr,    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void ElementSet::createTriggerRunner(const std::vector<pugi::xml_node>& elements) {
  for (const pugi::xml_node& element : elements) {
    const TriggerArea area{readText(element.attribute("Name")),    readInt(element.attribute("Type")),
                           readFloat(element.attribute("X")),      readFloat(element.attribute("Y")),
                           readFloat(element.attribute("Width")), readFloat(element.attribute("Height"))};
    if (area.type < 0 || area.type >= 16 || !kTriggerKinds[area.type]) continue;
    TriggerRunner* trigger = kTriggerKinds[area.type](area, element, this);
    triggers_.push_back(trigger);
    if (area.type == kTriggerTrick) trickTriggers_.push_back(static_cast<TriggerRunnerTrick*>(trigger));
    trigger->loadMotion(element);
    allRunners_.push_back(trigger);
  }
}
