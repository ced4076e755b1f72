// The switch of the debug overlays that draw a track's invisible geometry
// (platforms, triggers, trapezoids, spawn and camera points). Off in the
// shipped game; only tests turn it on.
#pragma once

bool isGeometryDebugOn();
void setGeometryDebug(bool on);
