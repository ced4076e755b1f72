// What tests read of GameCamera beyond its public face.
#pragma once

#include "module/game/world/camera/game_camera.h"

struct GameCameraTestAccess {
  static bool isFollowing(const GameCamera& self) { return self.following_; }
  static bool ownsTarget(const GameCamera& self) { return self.ownsTarget_; }
  static const std::vector<std::unique_ptr<LayerCameraLink>>& layerLinks(const GameCamera& self) {
    return self.layerLinks_;
  }
};
