// The table of trigger kinds: which class a Trigger element's Type builds.
// Types 8, 9, 14 and any outside 0..15 build none.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>

class ElementSet;
class TriggerMaker;
class TriggerRunner;

// The kind of the Type built from (name, type, rectangle, element, set),
// or null for a Type without one.
std::unique_ptr<TriggerRunner> makeTriggerRunner(const std::string& name, int32_t type, double x, double y,
                                                 double width, double height, const pugi::xml_node& element,
                                                 ElementSet* set);

// The maker the level's element sets build their Trigger elements with:
// the kind of each element's Type, placed at its X, Y, Width and Height.
const TriggerMaker& triggerKinds();
