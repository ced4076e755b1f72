/*
 * Reads a checkpoint's attributes into fields once, at construction. Each request turns the stored
 * Start or End list into a new move transition. getTime serves the RunFinish interface with the
 * delay, which is +infinity when Time is absent.
 */
#include "module/game/world/triggers/trigger_runner_cpoint.h"

#include <limits>

#include "module/game/base/text_utils.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/body/moves/move_transition.h"

namespace {

// Kept in PX and PY when those attributes are absent.
constexpr double kNoPoint = 1.7e308;

// The attribute split at "|"; empty when absent.
std::vector<std::string> listAttribute(const pugi::xml_attribute& attribute) {
  // An absent attribute is never split, so its list stays empty rather than holding one empty
  // name.
  std::vector<std::string> items;
  if (attribute) splitString(attribute.value(), "|", items);
  return items;
}

}  // namespace

TriggerRunnerCPoint::TriggerRunnerCPoint(const std::string& name, int32_t type, double x, double y, double width,
                                         double height, const pugi::xml_node& element, ElementSet* set)
    : TriggerRunner(name, type, x, y, width, height, element, set),
      px_(readDouble(element.attribute("PX"), kNoPoint)),
      py_(readDouble(element.attribute("PY"), kNoPoint)),
      subType_(readInt(element.attribute("SubType"))),
      start_(listAttribute(element.attribute("Start"))),
      end_(listAttribute(element.attribute("End"))),
      time_(readFloat(element.attribute("Time"), std::numeric_limits<float>::infinity())) {}

TriggerRunnerCPoint::~TriggerRunnerCPoint() = default;

std::unique_ptr<MoveTransition> TriggerRunnerCPoint::startTransition() const {
  // Each call builds a separate transition from the same list, so every caller owns its own and
  // may ask again.
  return MoveTransition::fromList(start_);
}

std::unique_ptr<MoveTransition> TriggerRunnerCPoint::endTransition() const { return MoveTransition::fromList(end_); }
