// What tests read of HorizontalScroller beyond its public face.
#pragma once

#include "module/game/screens/widgets/horizontal_scroller.h"

// Exposes HorizontalScroller's private scrolling state to tests. velocitySamples differs from the
// rest: it takes a non-const scroller and returns a mutable reference to the six-entry sample
// array, so a test can write samples directly. Every other getter is read-only, and the layout and
// slider stops come back by reference, so they follow the scroller's later changes.
struct HorizontalScrollerTestAccess {
  static int32_t groupCode(const HorizontalScroller& self) { return self.groupCode_; }
  static const ScrollerLayout& layout(const HorizontalScroller& self) { return self.layout_; }
  static const std::vector<float>& sliderStops(const HorizontalScroller& self) { return self.sliderStops_; }
  static scene2d::CCNode* container(const HorizontalScroller& self) { return self.container_; }
  static scene2d::CCNode* sliderThumb(const HorizontalScroller& self) { return self.thumb_; }
  static scene2d::CCMenuItemSprite* equipButton(const HorizontalScroller& self) { return self.equipButton_; }
  static scene2d::CCLabelTTF* equipLabel(const HorizontalScroller& self) { return self.equipLabel_; }
  static scene2d::CCLabelTTF* titleLabel(const HorizontalScroller& self) { return self.titleLabel_; }
  static float glideDuration(const HorizontalScroller& self) { return self.glideDuration_; }
  static float maximumOffset(const HorizontalScroller& self) { return self.maximumOffset_; }
  static int32_t requestedPage(const HorizontalScroller& self) { return self.requestedPage_; }
  static bool isBouncing(const HorizontalScroller& self) { return self.bouncing_; }
  static std::array<int32_t, 6>& velocitySamples(HorizontalScroller& self) { return self.samples_; }
};
