// Stand-in of the shop's paging scroller of plates until the scrollers are
// built: only the calls the gadget panel makes, recorded.
#pragma once

#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"

class HorizontalScroller : public scene2d::CCLayer {
 public:
  // When the current plate's name differs, selects the first plate of that
  // name.
  void scrollToPlateByName(const std::string& name);
  // Clears the equipped mark of every plate of that name.
  void uncheckPlatesByName(const std::string& name);
  // Shows or hides the marker node of every plate of that name.
  void setPlateStateByName(const std::string& name, bool shown);

  // ---- stand-in only ----
  // Each call as "operation argument...", in order.
  std::vector<std::string> calls;
};
