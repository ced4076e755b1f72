// What a profile record tells as the player progresses: a spending, a shop
// item stored, a location bought. The achievements listen; the record
// knows nothing more of them.
#pragma once

#include <cstdint>
#include <string>

class RecordListener {
 public:
  virtual ~RecordListener() = default;
  // Before the balance goes down by `amount` (positive).
  virtual void onCoinsSpent(int32_t amount) = 0;
  // After an item of the shop group was stored.
  virtual void onItemBought(std::string group) = 0;
  // After the location was unlocked, before the record is saved.
  virtual void onLocationUnlocked(std::string locationName) = 0;
};
