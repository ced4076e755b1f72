/*
 * Records the calls made to a paging scroller of shop plates. Every operation except create
 * appends a text line to calls. addShopPlate also keeps the plate names in order, selectPage moves
 * the page index within them and currentPlateName reads it back. create stores the mode and maps
 * the group name to a number.
 */
#include "module/game/screens/horizontal_scroller.h"

bool HorizontalScroller::create(int32_t mode, const std::string&, const std::string& group) {
  mode_ = mode;
  // Exact, case-sensitive match: "GADGETS" gives 4, while "gadgets" or an empty group gives 0.
  groupCode_ = group == "CLOTHING" ? 2 : group == "GADGETS" ? 4 : group == "TRICK" ? 9 : 0;
  return CCLayer::init();
}

void HorizontalScroller::addShopPlate(const std::string& name, const std::string& displayName, const std::string&,
                                      int32_t price, bool bought, int32_t, bool locked, int32_t, bool equipped) {
  plateNames_.push_back(name);
  // For example, name hat, display name Hat, price 50, bought, not locked and equipped give
  // "addShopPlate hat Hat|50 1 0 1".
  calls.push_back("addShopPlate " + name + " " + displayName + "|" + std::to_string(price) + (bought ? " 1" : " 0") +
                  (locked ? " 1" : " 0") + (equipped ? " 1" : " 0"));
}

void HorizontalScroller::selectPage(int32_t index) {
  calls.push_back("selectPage " + std::to_string(index));
  // A negative or too-large index is still recorded but leaves the page unchanged, so page_ stays
  // a valid index whenever plates exist.
  if (index >= 0 && size_t(index) < plateNames_.size()) page_ = index;
}

std::string HorizontalScroller::currentPlateName() const {
  return plateNames_.empty() ? std::string() : plateNames_[size_t(page_)];
}

void HorizontalScroller::markPlatesByName(const std::string& name) { calls.push_back("markPlatesByName " + name); }

void HorizontalScroller::highlightCurrentPlate() { calls.push_back("highlightCurrentPlate"); }

void HorizontalScroller::setButtonsEnabled(bool enabled) {
  // Touch is really switched on the layer, besides being recorded.
  setTouchEnabled(enabled);
  calls.push_back(enabled ? "setButtonsEnabled 1" : "setButtonsEnabled 0");
}

void HorizontalScroller::scrollToPlateByName(const std::string& name) { calls.push_back("scrollToPlateByName " + name); }

void HorizontalScroller::uncheckPlatesByName(const std::string& name) { calls.push_back("uncheckPlatesByName " + name); }

void HorizontalScroller::setPlateStateByName(const std::string& name, bool shown) {
  calls.push_back("setPlateStateByName " + name + (shown ? " 1" : " 0"));
}
