// One scenery layer of a track: its scene node and its parallax factor.
// Stand-in until the location layers are built: both are set by hand.
#pragma once

namespace scene2d {
class CCLayer;
}

class Layer {
 public:
  // The parallax factor: 1 moves with the play, 0 stands still.
  float factor() const { return factorValue; }
  scene2d::CCLayer* node() const { return layerNode; }

  // ---- stand-in only ----
  float factorValue = 1.0f;
  scene2d::CCLayer* layerNode = nullptr;
};
