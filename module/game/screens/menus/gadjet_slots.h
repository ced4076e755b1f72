// The panel that shows the gadget the player has equipped for the next
// run: one slot, a button with the gadget's icon over it. In the shop's
// gadget page a tap highlights the slot and scrolls the plates to its
// gadget; in the tricks window and the pause layer a tap opens the gadget
// basket over the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "module/framework/nodes/cc_layer.h"
#include "module/game/screens/menus/gadget_slot.h"
#include "module/game/services/player/user_record.h"

class HorizontalScroller;

// The text a cleared slot's name becomes.
extern const char* const kClearedGadgetName;

class GadjetSlots : public scene2d::CCLayer {
 public:
  // With the shop's plate scroller, or none; the caller then runs init.
  explicit GadjetSlots(HorizontalScroller* scroller);

  // Builds the panel's one slot and fills it from the active profile.
  bool init() override;

  // The slot at `index`; null outside the list.
  GadgetSlot* slotAt(int32_t index);
  // Highlights the first slot for 0, shows it plain otherwise; -1 is no
  // selection.
  void selectSlot(int32_t index);
  void setSlotButtonsEnabled(bool enabled);
  // The slot button's callback.
  void onSlotClick(scene2d::CCObject* sender);
  // Puts the gadget in (add) or takes it out; a gadget it displaces is
  // given back to the scroller's plates.
  void placeGadget(const std::string& name, bool add);
  // Empties the panel and fills it again from the active profile.
  void reload();
  // (name, 0) of the first slot when it holds a gadget.
  std::vector<GadgetEntry> getEquippedNames() const;

  // Made for the tricks window or the pause layer: a tap opens the basket.
  void setShopMode(bool shopMode) { shopMode_ = shopMode; }

 private:
  friend struct GadjetSlotsTestAccess;

  std::string frameName(const char* base) const;
  void fillFromProfile();
  void showIcon(GadgetSlot& slot);
  void giveBack(const std::string& name);

  float winWidth_ = 0.0f;
  float winHeight_ = 0.0f;
  scene2d::CCLayer* panel_ = nullptr;
  HorizontalScroller* scroller_;
  float graphicsScale_ = 1.0f;
  std::string suffix_;
  int32_t graphicsSet_ = 0;
  bool hasSelection_ = false;
  bool shopMode_ = false;
  int32_t selectedIndex_ = -1;
  std::vector<GadgetSlot> slots_;
};
