#include "module/game/screens/horizontal_scroller.h"

void HorizontalScroller::scrollToPlateByName(const std::string& name) { calls.push_back("scrollToPlateByName " + name); }

void HorizontalScroller::uncheckPlatesByName(const std::string& name) { calls.push_back("uncheckPlatesByName " + name); }

void HorizontalScroller::setPlateStateByName(const std::string& name, bool shown) {
  calls.push_back("setPlateStateByName " + name + (shown ? " 1" : " 0"));
}
