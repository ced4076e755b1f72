// A vertical scroller of equal-height plates stacked from the top; a tap
// on a plate reaches the delegate.
#pragma once

#include <vector>

#include "module/game/screens/widgets/vertical_scroller.h"

class ScrollerDelegate;
class VerticalScrollerPlate;

class VerticalScrollerWithPlates : public VerticalScroller {
 public:
  using VerticalScroller::VerticalScroller;

  // Not autoreleased: the caller owns one reference and releases it once
  // the scroller has a parent.
  static VerticalScrollerWithPlates* create(std::vector<ScrollerLayer> layers, float minimum, float maximum);
  // One plates layer of factor 1.
  static VerticalScrollerWithPlates* createSingleLayer(float minimum, float maximum);

  void touchEnded(scene2d::CCTouch* touch, scene2d::CCEvent* event) override;

  void addPlate(VerticalScrollerPlate* plate);
  // False when the plate is not listed.
  bool removePlate(VerticalScrollerPlate* plate);
  const std::vector<VerticalScrollerPlate*>& getPlates() const { return plates_; }
  bool acceptsTaps() const { return startedInside_; }
  void setDelegate(ScrollerDelegate* delegate) { delegate_ = delegate; }

 private:
  void restack();

  std::vector<VerticalScrollerPlate*> plates_;
  float plateWidth_ = 0;
  ScrollerDelegate* delegate_ = nullptr;
};
