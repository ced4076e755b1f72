/*
 * Tests one condition of a move transition. evaluate mirrors the corner for a left-facing body,
 * asks the contact for the named metric, and checks the value against a range whose unset bounds
 * stay open.
 */
#include "module/game/body/moves/move_condition.h"

#include <utility>

#include "module/game/base/unset_value.h"
#include "module/game/body/moves/body_contact.h"

MoveCondition::MoveCondition(std::string metric, std::string setName, int16_t subType, const Point3D& range,
                             int16_t corner)
    : metric_(std::move(metric)), setName_(std::move(setName)), range_(range), corner_(corner), subType_(subType) {}

bool MoveCondition::inRange(float value) const {
  const float low = float(range_.x);
  const float high = float(range_.y);
  return (isUnsetValue(low) || value >= low) && (isUnsetValue(high) || value <= high);
}

bool MoveCondition::evaluate(const BodyContact& contact, int32_t direction, const Point3D& velocity) const {
  int32_t corner = corner_;
  // Flipping the low bit swaps corner 0 with 1 and 2 with 3. A corner of -1, or any value outside
  // 0..3, passes unchanged.
  if (direction == -1 && corner >= 0 && corner <= 3) corner ^= 1;
  const std::optional<float> value = contact.metric(metric_, corner, direction, velocity);
  return value && inRange(*value);
}
