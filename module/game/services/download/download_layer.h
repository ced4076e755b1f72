// Stand-in of the content pack download screen until it is built: show
// adds an empty layer over the location selection and records it; its end
// gives the owner its controls back.
#pragma once

#include <cstdint>

#include "module/framework/nodes/cc_layer.h"

class TrackScene;

class DownloadLayer : public scene2d::CCLayer {
 public:
  // Over the owner at z order 10000000; the owner then switches its own
  // controls off.
  static DownloadLayer* show(TrackScene* owner);

  // The pack is there: the layer leaves and the owner's controls return.
  void onContentReady();

  // ---- stand-in only ----
  static int32_t& shown();

 private:
  TrackScene* owner_ = nullptr;
};
