/*
 * A file-level flag, off at start, read and set by the two functions below.
 */
#include "module/game/world/debug/geometry_debug.h"

namespace {
bool geometryDebug = false;
}

bool isGeometryDebugOn() { return geometryDebug; }

void setGeometryDebug(bool on) { geometryDebug = on; }
