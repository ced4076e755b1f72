/*
 * Fills a MotionTrack's five number lists from the matching attributes of an XML element,
 * splitting each value on "|" and parsing the pieces as floats.
 */
#include "module/game/stage/motion_track.h"

#include <string>

#include "module/game/base/text_utils.h"

void MotionTrack::read(const pugi::xml_node& element) {
  // Each entry pairs an attribute name with a pointer to the member list it fills, so one loop
  // serves all five.
  static constexpr struct {
    const char* attribute;
    std::vector<float> MotionTrack::*list;
  } kAttributes[] = {
      {"FramesToMove", &MotionTrack::framesToMove},
      {"Vx", &MotionTrack::vx},
      {"Vy", &MotionTrack::vy},
      {"NormAccelerationX", &MotionTrack::normAccelerationX},
      {"NormAccelerationY", &MotionTrack::normAccelerationY},
  };
  for (const auto& entry : kAttributes) {
    const pugi::xml_attribute attribute = element.attribute(entry.attribute);
    if (!attribute) continue;
    std::vector<std::string> pieces;
    splitString(attribute.value(), "|", pieces);
    this->*entry.list = parseFloatList(pieces);
  }
}
