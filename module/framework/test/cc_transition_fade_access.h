// What tests read of CCTransitionFade beyond its public face.
#pragma once

#include "module/framework/transitions/cc_transition_fade.h"

namespace scene2d {

struct CCTransitionFadeTestAccess {
  static const ccColor4B& getFadeColor(const CCTransitionFade& self) { return self.color_; }
};

}  // namespace scene2d
