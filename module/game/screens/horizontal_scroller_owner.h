// What a paging scroller of plates asks of the screen that holds it (its
// grandparent: the screen's layer holds the scroller): the track list
// takes a chosen track, the shop basket and the tricks window a purchase,
// and the shop basket lends its gadget panel to the equip button.
#pragma once

#include <string>

class GadjetSlots;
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
  // The gadget panel the equip button puts gadgets into, or none.
  virtual GadjetSlots* gadgetSlots() { return nullptr; }
};
