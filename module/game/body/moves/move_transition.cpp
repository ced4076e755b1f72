/*
 * Builds move transitions either from an element of the moves file, registering each and taking
 * the registry's count as its id, or from a short text list owned by the caller, and answers two
 * of the selection's tests for a transition: Inside against the detectors' contacts and Sides
 * against a side and facing. The target move is looked up by name only when first needed, so parse
 * can run before that move is registered, as it does for reaction groups read ahead of the moves.
 */
#include "module/game/body/moves/move_transition.h"

#include <algorithm>

#include "module/game/base/number_text.h"
#include "module/game/base/text_utils.h"
#include "module/game/base/unset_value.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/body/detector.h"
#include "module/game/body/model_node.h"
#include "module/game/body/moves/move.h"
#include "module/game/body/moves/move_registry.h"

namespace {

// A "|" list of decimal integers, each cut to 16 bits; nothing when the
// attribute is absent.
std::vector<int16_t> readShortList(const pugi::xml_attribute& attribute) {
  // Decimal integers cut to 16 bits keep the low bits: "70000" reads 70000 and is stored as 4464.
  std::vector<int16_t> values;
  if (!attribute) return values;
  std::vector<std::string> parts;
  splitString(attribute.value(), "|", parts);
  values.reserve(parts.size());
  for (const std::string& part : parts) values.push_back(int16_t(leadingInt32(part.c_str())));
  return values;
}

}  // namespace

// Inside starts unset, so a transition without InsideH or InsideV passes insideMatches.
MoveTransition::MoveTransition() : insideH_(float(kUnsetValue)), insideV_(float(kUnsetValue)) {}

MoveTransition::~MoveTransition() = default;

MoveTransition* MoveTransition::parse(const pugi::xml_node& element) {
  auto transition = std::make_unique<MoveTransition>();
  MoveTransition& t = *transition;
  t.target_ = element.name();
  t.firstFrame_ = int16_t(readInt(element.attribute("FirstFrame")));
  // Stored signed, so Priority="-1" is kept here as -1.
  t.priority_ = int16_t(readInt(element.attribute("Priority")));
  t.cornerCling_ = readBool(element.attribute("CornerCling"));
  t.safeH_ = readBool(element.attribute("SafeH"));
  t.safeV_ = readBool(element.attribute("SafeV"));
  t.reverse_ = readBool(element.attribute("Reverse"));
  t.mirror_ = readBool(element.attribute("Mirror"));
  t.onEndTrigger_ = readBool(element.attribute("OnEndTrigger"));
  t.triggerName_ = readText(element.attribute("TriggerName"));
  t.keys_ = readShortList(element.attribute("Keys"));
  t.sides_ = readShortList(element.attribute("Sides"));
  t.slopeH_ = readShortList(element.attribute("SlopeH"));
  t.slopeV_ = readShortList(element.attribute("SlopeV"));
  // Left empty when the attribute is absent.
  if (const pugi::xml_attribute nodes = element.attribute("NodesWI")) splitString(nodes.value(), "|", t.nodesWI_);
  // An absent Inside stays unset rather than 0, so leaving it out differs from InsideH="0".
  t.insideH_ = readFloat(element.attribute("InsideH"), float(kUnsetValue));
  t.insideV_ = readFloat(element.attribute("InsideV"), float(kUnsetValue));
  // All three sets read the same element; the letter decides which condition children belong to
  // each, by their Type.
  t.conditionsH_ = std::make_unique<ConditionSet>("H", element);
  t.conditionsV_ = std::make_unique<ConditionSet>("V", element);
  t.conditionsC_ = std::make_unique<ConditionSet>("C", element);
  t.className_ = readText(element.attribute("ClassName"));
  // The count taken before registering equals the index the new transition gets.
  t.id_ = int16_t(moveTransitionCount());
  return registerMoveTransition(std::move(transition));
}

std::unique_ptr<MoveTransition> MoveTransition::fromList(const std::vector<std::string>& items) {
  if (items.empty() || (items.size() == 1 && items[0].empty())) return nullptr;
  auto transition = std::make_unique<MoveTransition>();
  transition->target_ = items[0];
  // A missing first frame stays 0 and a missing reverse flag stays false.
  if (items.size() > 1) transition->firstFrame_ = int16_t(leadingInt32(items[1].c_str()));
  transition->reverse_ = items.size() > 2 && leadingInt32(items[2].c_str()) != 0;
  return transition;
}

Move* MoveTransition::targetMove() {
  // Only a found move is cached; a null result leaves the lookup to be repeated on the next call.
  if (!targetMove_) targetMove_ = findMove(target_);
  return targetMove_;
}

bool MoveTransition::targetHasId() {
  const Move* move = targetMove();
  return move && move->id() != 0;
}

bool MoveTransition::targetIsType5() {
  const Move* move = targetMove();
  return move && move->type() == 5;
}

namespace {

bool insideHolds(float inside, const Detector* detector) {
  // An unset Inside places no demand.
  if (isUnsetValue(inside)) return true;
  const bool touches = detector && detector->node()->contact();
  // An exact comparison with 1 or 0, so any other value, 0.5 among them, never holds.
  return inside == (touches ? 1.0f : 0.0f);
}

}  // namespace

bool MoveTransition::insideMatches(const Detector* horizontal, const Detector* vertical) const {
  return insideHolds(insideH_, horizontal) && insideHolds(insideV_, vertical);
}

bool MoveTransition::sidesAccept(int32_t side, int32_t direction) const {
  if (sides_.empty() || side == -1) return true;
  return std::any_of(sides_.begin(), sides_.end(), [&](int16_t listed) {
    int32_t value = listed;
    // 4 - value exchanges 1 and 3 and leaves other sides alone: Sides="3" facing left accepts side
    // 1.
    if (direction == -1 && (value == 1 || value == 3)) value = 4 - value;
    return value == side;
  });
}
