// What tests read of HelpHint beyond its public face.
#pragma once

#include "module/game/screens/gameplay/help_hint.h"

struct HelpHintTestAccess {
  static int32_t direction(const HelpHint& self) { return self.direction_; }
  // Null when its picture or font could not be made.
  static scene2d::CCLabelTTF* label(const HelpHint& self) { return self.label_; }
  static scene2d::CCSprite* button(const HelpHint& self) { return self.button_; }
  static scene2d::CCSprite* arrow(const HelpHint& self) { return self.arrow_; }
  static const scene2d::CCPoint& startPoint(const HelpHint& self) { return self.startPoint_; }
};
