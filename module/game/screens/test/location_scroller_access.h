// What tests read of LocationScroller beyond its public face.
#pragma once

#include "module/game/screens/menus/location_scroller.h"

// Gives tests read-only access to LocationScroller's private page layout: its count, spacing and
// scale, the slider stops and page positions, and the plates with their lock sprites and marks.
// The vectors are returned by const reference into the scroller, so they follow later changes and
// must not be held past its life. The pointer getters hand back the stored nodes and arrow items
// as they are, without checks.
struct LocationScrollerTestAccess {
  static int32_t count(const LocationScroller& self) { return self.count_; }
  static float pageSpacing(const LocationScroller& self) { return self.pageSpacing_; }
  static float contentScale(const LocationScroller& self) { return self.contentScale_; }
  static const std::vector<float>& sliderStops(const LocationScroller& self) { return self.sliderStops_; }
  static const std::vector<float>& pagePositions(const LocationScroller& self) { return self.pagePositions_; }
  static const std::vector<scene2d::CCNode*>& plates(const LocationScroller& self) { return self.plates_; }
  static const std::vector<scene2d::CCSprite*>& lockSprites(const LocationScroller& self) { return self.lockSprites_; }
  static const std::vector<bool>& lockedMarks(const LocationScroller& self) { return self.lockedMarks_; }
  static scene2d::CCNode* plateLayer(const LocationScroller& self) { return self.plateLayer_; }
  static scene2d::CCNode* frameLayer(const LocationScroller& self) { return self.frameLayer_; }
  static scene2d::CCNode* knob(const LocationScroller& self) { return self.knob_; }
  static scene2d::CCMenuItem* nextArrow(const LocationScroller& self) { return self.nextArrow_; }
  static scene2d::CCMenuItem* previousArrow(const LocationScroller& self) { return self.previousArrow_; }
};
