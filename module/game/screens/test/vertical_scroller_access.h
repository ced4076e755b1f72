// What tests read of VerticalScroller beyond its public face.
#pragma once

#include "module/game/screens/widgets/vertical_scroller.h"

struct VerticalScrollerTestAccess {
  static float maximum(const VerticalScroller& self) { return self.maximum_; }
  static float margin(const VerticalScroller& self) { return self.margin_; }
  static scene2d::CCSprite* thumb(const VerticalScroller& self) { return self.thumb_; }
  static int32_t dragState(const VerticalScroller& self) { return self.dragState_; }
};
