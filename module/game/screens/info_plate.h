// Stand-in of the rating and coin plate until the screens are built: only
// the coin refresh, counted.
#pragma once

#include "module/framework/nodes/cc_layer.h"

class InfoPlate : public scene2d::CCLayer {
 public:
  // Shows the active profile's coins again.
  void refreshCoins() { ++coinRefreshes; }

  // ---- stand-in only ----
  int coinRefreshes = 0;
};
