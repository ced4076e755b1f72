// The location selection's frame: the title over the plates, the arrows at
// the window's edges and the slider below.
#pragma once

#include <span>

#include "module/game/screens/placement.h"

// The frame layer's nodes, by their sheet index: the batch of the screens'
// first common sheet, the layer itself, and the batch of the track sheet.
enum LocationFrameSheet : int { kLocationFrameCommon = 0, kLocationFrame = 1, kLocationFrameTrack = 2 };

// The slider's height from the window's centre, in the design's units: its
// line and knob sit there, and so does the knob's stand-in.
inline constexpr float kLocationSliderY = -388;

std::span<const Placement> locationFrame();
