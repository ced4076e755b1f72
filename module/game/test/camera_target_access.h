// What tests read of CameraTarget beyond its public face.
#pragma once

#include "module/game/body/camera_target.h"

struct CameraTargetTestAccess {
  static bool isOwned(const CameraTarget& self) { return self.owned_; }
};
