/*
 * Stacks equal-height plates from the top of the first scroller layer and keeps the scroll range
 * in step with their number. addPlate and removePlate both restack every plate and recompute
 * maximum_. addPlate also resets every layer to minimum_ less a margin of three tenths of a plate.
 * touchEnded lets the base scroller finish the gesture, then maps a short, tracked touch to a
 * plate index for the delegate.
 */
#include "module/game/screens/widgets/vertical_scroller_with_plates.h"

#include <algorithm>
#include <cmath>

#include "module/framework/input/cc_touch.h"
#include "module/game/screens/widgets/scroller_delegate.h"
#include "module/game/screens/widgets/vertical_scroller_plate.h"

using namespace scene2d;

namespace {

// This is the vertical travel at or above which a release is not a tap: 15 is a tap, 30 is not.
constexpr float kTapDistance = 30;

}  // namespace

VerticalScrollerWithPlates* VerticalScrollerWithPlates::create(std::vector<ScrollerLayer> layers, float minimum,
                                                               float maximum) {
  return new VerticalScrollerWithPlates(std::move(layers), minimum, maximum);
}

VerticalScrollerWithPlates* VerticalScrollerWithPlates::createSingleLayer(float minimum, float maximum) {
  CCLayer* plates = CCLayer::create();
  plates->setPosition(CCPoint(0, 0));
  return create({{plates, 1.0f}}, minimum, maximum);
}

void VerticalScrollerWithPlates::touchEnded(CCTouch* touch, CCEvent* event) {
  const bool wasActive = touch == activeTouch_ && !inputDisabled_;
  VerticalScroller::touchEnded(touch, event);
  // plateHeight_ is 0 until a plate is added, and the division below would then be by zero.
  if (!wasActive || std::fabs(start_.y - end_.y) >= kTapDistance || !delegate_ || plateHeight_ <= 0) return;
  // This is the distance down from the top of the stack: scroller y 85 with the layer at -30 is
  // 115 local, 135 down, so plate 1.
  const float v = getContentSize().height - layers_[0].node->convertTouchToLocalSpace(touch).y;
  if (v < 0) return;
  const size_t k = size_t(v / plateHeight_);
  // A touch below the last plate reports no tap.
  if (k < plates_.size()) delegate_->plateTapped(plates_[k]);
}

void VerticalScrollerWithPlates::restack() {
  const float height = getContentSize().height;
  for (size_t j = 0; j < plates_.size(); ++j)
    plates_[j]->setPosition(CCPoint(0, height - float(j + 1) * plateHeight_));
}

void VerticalScrollerWithPlates::addPlate(VerticalScrollerPlate* plate) {
  layers_[0].node->addChild(plate);
  // The newest plate's size stands for every plate, so all plates must share one height.
  plateWidth_ = plate->getWidth();
  plateHeight_ = plate->getHeight();
  margin_ = 0.3f * plateHeight_;
  for (const ScrollerLayer& layer : layers_) layer.node->setPositionY(minimum_ - margin_);
  const float height = getContentSize().height;
  // The plate being added is counted here: a fifth plate of 100 in a view of 250 gives 250.
  maximum_ = std::max(0.0f, float(plates_.size() + 1) * plateHeight_ - height);
  restack();
  plate->setPosition(CCPoint(0, height - float(plates_.size() + 1) * plateHeight_));
  plates_.push_back(plate);
  plateCount_ = int32_t(plates_.size());
  updateIndicator();
}

bool VerticalScrollerWithPlates::removePlate(VerticalScrollerPlate* plate) {
  auto found = std::find(plates_.begin(), plates_.end(), plate);
  if (found == plates_.end()) return false;
  plates_.erase(found);
  plateCount_ = int32_t(plates_.size());
  plate->setVisible(false);
  plate->removeFromParentCleanup(true);
  restack();
  maximum_ = std::max(0.0f, float(plates_.size()) * plateHeight_ - getContentSize().height);
  return true;
}
