/*
 * Reads the Animation move list and, once per run, hands it to every ModelPrimitiveAN in the
 * trigger's element set.
 */
#include "module/game/world/triggers/trigger_runner_model.h"

#include "module/game/base/text_utils.h"
#include "module/game/body/moves/model_primitive_an.h"
#include "module/game/world/elements/element_set.h"

TriggerRunnerModel::TriggerRunnerModel(const std::string& name, int32_t type, double x, double y, double width,
                                       double height, const pugi::xml_node& element, ElementSet* set)
    : TriggerRunner(name, type, x, y, width, height, element, set) {
  if (const pugi::xml_attribute animation = element.attribute("Animation"))
    splitString(animation.value(), "|", animation_);
}

TriggerRunnerModel::~TriggerRunnerModel() = default;

void TriggerRunnerModel::applyAnimation() {
  // It shares fired_ with fire, so once either one has run in a run, both do nothing until
  // restart.
  if (fired_) return;
  if (set_)
    for (ModelPrimitive* model : set_->models())
      if (auto* animated = dynamic_cast<ModelPrimitiveAN*>(model)) animated->setAnimation(animation_);
  fired_ = true;
}
