/*
 * Builds one MoveInterval from an Interval element. parseAttributes reads the frame range, the
 * flags and the platform settings, and reads the two facing boxes when both LT and RB are given.
 * parseEvents then walks the element's children and looks each name up in a table of
 * member-function pointers. The matching add method appends one event to its list. The group
 * constructor runs parseEvents again on each group element, so each list holds the element's own
 * events first, then the groups' events in vector order. Keys, OnEnd and detector events can pull
 * in reaction groups; collision, frame and trigger events use only their own reactions.
 */
#include "module/game/body/moves/move_interval.h"

#include <cstring>

#include "module/game/base/number_text.h"
#include "module/game/base/text_utils.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_elements.h"

namespace {

// The x and y of an "x|y" text; a missing number is 0.
scene2d::CCPoint readPointText(const char* text) {
  // For example, "12.5|-3" gives (12.5, -3) and "7" gives (7, 0); any text after the second "|" is
  // ignored.
  std::vector<std::string> parts;
  splitString(text, "|", parts);
  const float x = float(leadingDouble(parts[0].c_str()));
  const float y = parts.size() > 1 ? float(leadingDouble(parts[1].c_str())) : 0.0f;
  return {x, y};
}

// Keys, OnEnd and the detectors take their reaction groups from a Groups
// attribute whenever it is there, even empty.
std::unique_ptr<MoveReaction> reactionWithGroups(const pugi::xml_node& event) {
  // A pugixml attribute tests false only when it is absent, so an empty Groups value still takes
  // the grouped path.
  const pugi::xml_attribute groups = event.attribute("Groups");
  return groups ? MoveReaction::fromElementWithGroups(event, groups.value()) : MoveReaction::fromElement(event);
}

// The event elements by name, each with the reader that appends it.
struct EventReader {
  // Compared with strcmp against the child element's name, so matching is exact and
  // case-sensitive.
  const char* name;
  // Called on the interval being built through this->*add.
  void (MoveInterval::*add)(const pugi::xml_node&);
};

}  // namespace

MoveInterval::MoveInterval(const pugi::xml_node& element) {
  parseAttributes(element);
  parseEvents(element);
}

// The element's own events are parsed before any group's, so group events always follow them in
// each of the seven lists.
MoveInterval::MoveInterval(const pugi::xml_node& element, const std::vector<pugi::xml_node>& groups) {
  parseAttributes(element);
  parseEvents(element);
  for (const pugi::xml_node& group : groups) parseEvents(group);
}

void MoveInterval::parseAttributes(const pugi::xml_node& element) {
  // Start and End are narrowed to 16 bits; the range is inclusive at both ends.
  start_ = int16_t(readInt(element.attribute("Start")));
  end_ = int16_t(readInt(element.attribute("End")));
  safe_ = readBool(element.attribute("Safe"));
  lock_ = readBool(element.attribute("Lock"));
  // Unlike the readBool flags above, Action is read as an integer, and any nonzero value such as 2
  // counts as true.
  action_ = readInt(element.attribute("Action")) != 0;
  // Only x and y come from the element; z is always 0.
  noPlatformBound_.set(readDouble(element.attribute("NoPlatformBoundX")),
                       readDouble(element.attribute("NoPlatformBoundY")), 0.0);
  conditionlessPlatformBound_ = readBool(element.attribute("ConditionlessPlatformBound"));
  conditionlessPlatformBoundH_ = readBool(element.attribute("ConditionlessPlatformBoundH"));
  conditionlessPlatformBoundV_ = readBool(element.attribute("ConditionlessPlatformBoundV"));
  conditionlessPlatformBoundC_ = readBool(element.attribute("ConditionlessPlatformBoundC"));
  const pugi::xml_attribute lt = element.attribute("LT");
  const pugi::xml_attribute rb = element.attribute("RB");
  // If either corner is missing, both bound optionals stay empty, so leftBounds and rightBounds
  // are either both set or both unset.
  if (!lt || !rb) return;
  const scene2d::CCPoint topLeft = readPointText(lt.value());
  const scene2d::CCPoint bottomRight = readPointText(rb.value());
  // Width and height are taken as RB minus LT. For example, LT "-10|-40" and RB "20|0" give a
  // width of 30 and a height of 40.
  const float width = bottomRight.x - topLeft.x;
  const float height = bottomRight.y - topLeft.y;
  rightBounds_.emplace(topLeft.x, topLeft.y, width, height);
  // The left box mirrors the right one about x = 0 and keeps the same size: with the example
  // above, the right box starts at x = -10 and spans -10..20, while the left box starts at -20 and
  // spans -20..10.
  leftBounds_.emplace(-bottomRight.x, topLeft.y, width, height);
}

void MoveInterval::parseEvents(const pugi::xml_node& element) {
  // Every name appears once, so the order of the table does not matter. A child whose name is not
  // listed is skipped without error.
  static constexpr EventReader kReaders[] = {
      {"Keys", &MoveInterval::addKeys},           {"OnEnd", &MoveInterval::addEnd},
      {"DetectorH", &MoveInterval::addDetectorH}, {"DetectorV", &MoveInterval::addDetectorV},
      {"OnCollision", &MoveInterval::addCollision}, {"OnFrame", &MoveInterval::addFrame},
      {"OnTrigger", &MoveInterval::addTrigger},
  };
  // Children are handled in document order, so the events in each list keep the order of the file.
  for (const pugi::xml_node& child : elementChildren(element)) {
    for (const EventReader& reader : kReaders) {
      if (std::strcmp(child.name(), reader.name) != 0) continue;
      (this->*reader.add)(child);
      // Stops at the first reader that matched, so each child adds at most one event.
      break;
    }
  }
}

void MoveInterval::addKeys(const pugi::xml_node& event) {
  // The reaction is built first and moved into the event, which then owns it.
  std::unique_ptr<MoveReaction> reaction = reactionWithGroups(event);
  Point3D keys;
  // The two key codes go in x and y of a Point3D, with z set to 0; AddKey1 and AddKey2 are stored
  // the same way.
  keys.set(readInt(event.attribute("Key1")), readInt(event.attribute("Key2")), 0.0);
  Point3D addKeys;
  addKeys.set(readInt(event.attribute("AddKey1")), readInt(event.attribute("AddKey2")), 0.0);
  keys_.emplace_back(std::move(reaction), readBool(event.attribute("PressType")), keys, addKeys);
}

void MoveInterval::addEnd(const pugi::xml_node& event) { onEnd_.emplace_back(reactionWithGroups(event)); }

void MoveInterval::addDetectorH(const pugi::xml_node& event) {
  const int32_t type = readInt(event.attribute("Type"));
  detectorH_.emplace_back(reactionWithGroups(event), type);
}

void MoveInterval::addDetectorV(const pugi::xml_node& event) {
  const int32_t type = readInt(event.attribute("Type"));
  detectorV_.emplace_back(reactionWithGroups(event), type);
}

void MoveInterval::addCollision(const pugi::xml_node& event) {
  std::vector<std::string> edges;
  // Without an Edges attribute the edge list stays empty; with one, the edge names are kept as
  // text split on "|".
  if (const pugi::xml_attribute attribute = event.attribute("Edges")) splitString(attribute.value(), "|", edges);
  std::vector<int32_t> types;
  // Each "|" part is read with leadingInt32, so "1|4" gives {1, 4}.
  if (const pugi::xml_attribute attribute = event.attribute("Types")) {
    std::vector<std::string> parts;
    splitString(attribute.value(), "|", parts);
    for (const std::string& part : parts) types.push_back(leadingInt32(part.c_str()));
  }
  // Collision events ignore any Groups attribute and take only their own Reactions and Sound
  // children.
  onCollision_.emplace_back(MoveReaction::fromElement(event), std::move(edges), std::move(types));
}

void MoveInterval::addFrame(const pugi::xml_node& event) {
  // The frame number is narrowed to an unsigned 16-bit value.
  const uint16_t frame = uint16_t(readInt(event.attribute("Frame")));
  onFrame_.emplace_back(MoveReaction::fromElement(event), frame);
}

void MoveInterval::addTrigger(const pugi::xml_node& event) {
  onTrigger_.emplace_back(MoveReaction::fromElement(event));
}
