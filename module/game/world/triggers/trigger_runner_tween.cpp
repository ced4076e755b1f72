/*
 * Reads the tween's motion lists, for SubType 1 only, and starts motion of the owning level
 * object's runners once per run. applyTween picks the runners and tracks by SubType and then sets
 * the tweened mark whatever happened; restart puts the object's runners back, clears the mark and
 * runs the base restart, so the next entry tweens again.
 */
#include "module/game/world/triggers/trigger_runner_tween.h"

#include "module/game/base/text_utils.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/stage/runner.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/elements/level_object.h"

namespace {

// The attribute's "|" numbers into the list, when the element has it.
void readList(const pugi::xml_node& element, const char* name, std::vector<float>& list) {
  const pugi::xml_attribute attribute = element.attribute(name);
  // A missing attribute leaves the list empty; a present but empty one still yields one value,
  // since the single empty text parses as 0.
  if (!attribute) return;
  std::vector<std::string> texts;
  splitString(attribute.value(), "|", texts);
  list = parseFloatList(texts);
}

// Every runner of the object moves along the object's own track.
void startObjectMotion(const LevelObject& object) {
  const MotionTrack& track = object.motion();
  for (Runner* runner : object.allRunners())
    runner->startMotion(track.framesToMove, track.vx, track.vy, track.normAccelerationX, track.normAccelerationY);
}

}  // namespace

TriggerRunnerTween::TriggerRunnerTween(const std::string& name, int32_t type, double x, double y, double width,
                                       double height, const pugi::xml_node& element, ElementSet* set)
    : TriggerRunner(name, type, x, y, width, height, element, set),
      subType_(readInt(element.attribute("SubType"), 1)) {
  if (subType_ != 1) return;
  readList(element, "FramesToMove", frames_);
  readList(element, "Vx", vx_);
  readList(element, "Vy", vy_);
  readList(element, "NormAccelerationX", accelX_);
  readList(element, "NormAccelerationY", accelY_);
}

TriggerRunnerTween::~TriggerRunnerTween() = default;

void TriggerRunnerTween::applyTween() {
  // The mark is set even with no owner or an unknown SubType, so any later call in the same run
  // does nothing.
  if (tweened_) return;
  const LevelObject* object = set_ ? set_->owner() : nullptr;
  if (object) {
    switch (subType_) {
      case 1:
        for (Runner* runner : object->allRunners()) runner->startMotion(frames_, vx_, vy_, accelX_, accelY_);
        break;
      case 2:
        // Here the set's own runners, not the whole object's, each start their own track.
        for (Runner* runner : set_->allRunners()) runner->startOwnMotion();
        for (const LevelObject* sub : object->subObjects())
          if (!sub->motion().framesToMove.empty()) startObjectMotion(*sub);
        break;
      case 3:
        if (!object->motion().framesToMove.empty()) startObjectMotion(*object);
        break;
      default:
        break;
    }
  }
  tweened_ = true;
}

void TriggerRunnerTween::restart() {
  if (const LevelObject* object = set_ ? set_->owner() : nullptr)
    for (Runner* runner : object->allRunners()) runner->reset(true);
  tweened_ = false;
  TriggerRunner::restart();
}
