// What a paging scroller of plates asks of the screen that holds it (its
// grandparent: the screen's layer holds the scroller): the track list
// takes a chosen track, the shop basket and the tricks window a purchase,
// and the shop basket puts what the equip button equips in its gadget
// panel.
#pragma once

#include <string>

class Scroller_plate;

class HorizontalScrollerOwner {
 public:
  virtual ~HorizontalScrollerOwner() = default;

  // The centred track plate was chosen again (track lists).
  virtual void chooseTrack(Scroller_plate* plate, const std::string& displayName) {}
  // The centred item plate was chosen again (shop basket, tricks list).
  virtual void openPurchaseDialog(const std::string& name, const std::string& displayName,
                                  const std::string& description, const std::string& imageName, float price,
                                  bool bought) {}
  // The equip button put the gadget on (`add`) or took it off.
  virtual void equipGadget(const std::string& name, bool add) {}
};
