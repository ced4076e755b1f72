// What tests read of GameCamera beyond its public face.
#pragma once

#include "module/game/world/camera/game_camera.h"

struct GameCameraTestAccess {
  static bool isFollowing(const GameCamera& self) { return self.following_; }
};
