// What tests read of UsersProfilePlate beyond its public face.
#pragma once

#include "module/game/screens/widgets/users_profile_plate.h"

struct UsersProfilePlateTestAccess {
  static scene2d::CCSprite* rowBackground(const UsersProfilePlate& self) { return self.row_; }
};
