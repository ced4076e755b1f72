// A coin of the track: an item of a coin group, shown in a run only when
// the coin distribution chooses it, and credited to the active profile the
// moment it is taken.
#pragma once

#include <cstdint>

#include "module/game/world/items/item_runner.h"

class CoinRunner : public ItemRunner {
 public:
  // The item's, GroupId, and the sheet "credits".
  explicit CoinRunner(const pugi::xml_node& element);

  // Slot 5: the item's show, then off (taken, hidden) until chosen.
  void restart() override;
  // Slot 6: the item's sprite, hidden; not chosen.
  void buildSprite() override;
  // Slot 7: only while chosen.
  void touchTest(ModelHuman* body) override;
  // Slot 8: the sound, the value to the profile at once, the coin to the
  // body.
  void pickup(ModelHuman* body) override;

  // Chosen for this run: on show and takeable.
  void putOnShow();
  bool isActive() const { return active_; }
  int32_t groupId() const { return groupId_; }
  // The score truncated toward zero.
  int32_t value() const;

 private:
  bool active_ = false;
  int32_t groupId_;
};
