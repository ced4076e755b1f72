// Stand-in of the paging scroller of plates until the scrollers are
// built: the calls the gadget panel and the tricks window make, recorded,
// with the plates' names and the page asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"

class HorizontalScroller : public scene2d::CCLayer {
 public:
  // Builds the scroller the caller allocated (mode 0 shop basket, 1 track
  // list, 2 tricks list); the caller then autoreleases it and adds it to
  // its layer.
  bool create(int32_t mode, const std::string& title, const std::string& group);

  // A shop item's plate after the others.
  void addShopPlate(const std::string& name, const std::string& displayName, const std::string& description,
                    int32_t price, bool bought, int32_t unused1, bool locked, int32_t unused2, bool equipped);
  // Moves to the page; the page already centred is chosen.
  void selectPage(int32_t index);
  // The current plate's name; empty without plates.
  std::string currentPlateName() const;
  // Every plate of that name is bought.
  void markPlatesByName(const std::string& name);
  // Pulses the current plate.
  void highlightCurrentPlate();
  // The scroller's touch and its equip button.
  void setButtonsEnabled(bool enabled);
  // When the current plate's name differs, selects the first plate of that
  // name.
  void scrollToPlateByName(const std::string& name);
  // Clears the equipped mark of every plate of that name.
  void uncheckPlatesByName(const std::string& name);
  // Shows or hides the marker node of every plate of that name.
  void setPlateStateByName(const std::string& name, bool shown);

  int32_t mode() const { return mode_; }
  // "CLOTHING" 2, "GADGETS" 4, "TRICK" 9, any other group 0.
  int32_t groupCode() const { return groupCode_; }

  // ---- stand-in only ----
  // Each call as "operation argument...", in order.
  std::vector<std::string> calls;

 private:
  int32_t mode_ = 0;
  int32_t groupCode_ = 0;
  std::vector<std::string> plateNames_;
  int32_t page_ = 0;
};
