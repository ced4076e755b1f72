// What tests read of AnimationRender beyond its public face.
#pragma once

#include "module/game/body/animation/animation_render.h"

struct AnimationRenderTestAccess {
  static int32_t frameIndex(const AnimationRender& self) { return self.frameIndex_; }
  static bool isPlaying(const AnimationRender& self) { return self.playing_; }
};
