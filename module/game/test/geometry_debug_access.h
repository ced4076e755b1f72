// What tests set of GeometryDebug: the switch the shipped game leaves off.
#pragma once

#include "module/game/world/debug/geometry_debug.h"

struct GeometryDebugTestAccess {
  static void setOn(bool on) { GeometryDebug::on_ = on; }
};
