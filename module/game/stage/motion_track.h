// A motion track as written on a level element or object: per segment its
// frame count (at normal speed), its speed in x and y (level units per
// frame, y downwards) and its normalised acceleration in x and y (0 a
// constant speed, 1 from rest to twice the speed, -1 the reverse).
#pragma once

#include <pugixml.hpp>

#include <vector>

struct MotionTrack {
  std::vector<float> framesToMove;
  std::vector<float> vx;
  std::vector<float> vy;
  std::vector<float> normAccelerationX;
  std::vector<float> normAccelerationY;

  // FramesToMove, Vx, Vy, NormAccelerationX and NormAccelerationY of the
  // element, each a "|" list of numbers (a piece that is no number gives
  // 0, an empty attribute one 0); an attribute the element lacks leaves
  // its list as it was, so a placement can override its definition's.
  void read(const pugi::xml_node& element);
};
