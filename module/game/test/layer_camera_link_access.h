// What tests read of LayerCameraLink beyond its public face.
#pragma once

#include "module/game/world/camera/layer_camera_link.h"

struct LayerCameraLinkTestAccess {
  static bool isEasing(const LayerCameraLink& self) { return self.easing_; }
  static float targetScale(const LayerCameraLink& self) { return self.targetScale_; }
  static float startScale(const LayerCameraLink& self) { return self.startScale_; }
};
