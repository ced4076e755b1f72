// The switch of the debug overlays that draw a track's invisible geometry
// (platforms, triggers, trapezoids, spawn and camera points): one for the
// process, off in the shipped game, where nothing turns it on.
#pragma once

class GeometryDebug {
 public:
  static bool isOn() { return on_; }

 private:
  friend struct GeometryDebugTestAccess;
  static inline bool on_ = false;
};
