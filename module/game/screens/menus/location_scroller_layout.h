// The location selection's fixed pictures.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The batch of the screens' first common sheet on the frame layer.
inline constexpr int kLocationFrameCommon = 0;

// The slider's height from the window's centre, in the design's units: its
// line and knob sit there, and so does the knob's stand-in.
inline constexpr float kLocationSliderY = -388;

std::span<const Placement> locationPictures();
