/*
 * Builds the base trigger from its Trigger element and holds the behaviour every kind shares. The
 * constructor reads the common attributes once. restart clears the once-per-run fired and sound
 * marks. fire uses up the fired mark and sets off the element set's effects. admitsBody and
 * requiresAnimation are filters that callers test before acting, and playSound picks one sound
 * name at random.
 */
#include "module/game/world/triggers/trigger_runner.h"

#include <algorithm>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/game/base/text_utils.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/body/animation/animation_runner.h"
#include "module/game/services/sound/sound_manager.h"
#include "module/game/stage/runner_kind.h"
#include "module/game/world/elements/element_set.h"
#include "module/game/world/runners/particle_runner.h"
#include "module/game/world/runners/visual_runner.h"

TriggerRunner::TriggerRunner(const std::string& name, int32_t type, double x, double y, double width,
                             double height, const pugi::xml_node& element, ElementSet* set)
    : QuadRunner({x, y, 0}, {x + width, y, 0}, {x + width, y + height, 0}, {x, y + height, 0}, type, name),
      set_(set),
      element_(element) {
  kind_ = kRunnerTrigger;
  // Without a Node attribute the trigger tracks the node named "COM".
  nodeName_ = readText(element.attribute("Node"), "COM");
  splitString(readText(element.attribute("Sounds")), "|", sounds_);
  // An empty Sounds leaves exactly one empty name. Clearing it lets playSound return early instead
  // of playing a bare ".wav".
  if (sounds_.size() == 1 && sounds_.front().empty()) sounds_.clear();
  // Present but empty: one empty name, which only a move of no name has.
  if (const pugi::xml_attribute required = element.attribute("ReqAnimation"))
    splitString(required.value(), "|", requiredMoves_);
  soundType_ = readInt(element.attribute("SoundType"));
  multiSound_ = readBool(element.attribute("MultiSound"));
  statistic_ = readText(element.attribute("Statistic"));
  aiFilter_ = readInt(element.attribute("AI"), -1);
}

TriggerRunner::~TriggerRunner() = default;

void TriggerRunner::restart() {
  fired_ = false;
  soundPlayed_ = false;
}

void TriggerRunner::tick() {}

void TriggerRunner::fire(ModelNode* node) {
  if (fired_) return;
  fired_ = true;
  // fired_ is already set, so a trigger without a set still counts as fired until restart.
  if (!set_) return;
  for (VisualRunner* image : set_->images())
    if (image->isTriggerImage() && image->sprite()) image->sprite()->setVisible(false);
  for (ParticleRunner* particle : set_->particles()) particle->start(node);
  for (AnimationRunner* animation : set_->animations()) animation->play();
}

// -1 is the default of AI, so a trigger without the attribute admits every body.
bool TriggerRunner::admitsBody(int32_t ai) const { return aiFilter_ < 0 || aiFilter_ == ai; }

bool TriggerRunner::requiresAnimation(const std::string& moveName) const {
  return requiredMoves_.empty() || std::find(requiredMoves_.begin(), requiredMoves_.end(), moveName) !=
                                       requiredMoves_.end();
}

void TriggerRunner::playSound() {
  if (sounds_.empty()) return;
  // With a single name rand is not called. With three names, a rand() of 7 gives 7 % 3 = index 1.
  const size_t index = sounds_.size() == 1 ? 0 : size_t(qkcrt::rand()) % sounds_.size();
  SoundManager::instance()->playSound(sounds_[index] + ".wav", false);
}
