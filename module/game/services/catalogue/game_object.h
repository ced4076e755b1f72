// What every catalogue entry (location, track, shop item) shares: the name
// that identifies it everywhere, the coins that unlock it, its two image
// names and the conditions that keep it locked.
#pragma once

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "module/game/services/catalogue/lock_condition.h"

class GameObject {
 public:
  enum Type : int32_t { kTrack = 1, kLocation = 2, kShopItem = 3 };

  // Reads Name, UnlockPrice, ShopImage and TrackImage, then one lock
  // condition per child of Conditions (children that make none are
  // skipped).
  GameObject(const pugi::xml_node& element, Type type);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // Whether the active profile may not use the entry yet.
  virtual bool isLocked() const;
  virtual ~GameObject() = default;

  // The conditions alone: true as soon as one, in order, is not met.
  bool callIsLocked() const;
  bool isTrack() const { return type_ == kTrack; }
  bool isLocation() const { return type_ == kLocation; }

  const std::string& getName() const { return name_; }
  const std::string& getShopImage() const { return shopImage_; }
  const std::string& getTrackImage() const { return trackImage_; }
  int32_t getUnlockPrice() const { return unlockPrice_; }
  const std::vector<std::unique_ptr<LockCondition>>& getConditions() const { return conditions_; }

  // Traces "-> <name> <text>", then compares the two as bytes.
  bool nameEquals(std::string_view text) const;

 private:
  Type type_;
  std::string name_;
  int32_t unlockPrice_;
  std::string shopImage_;
  std::string trackImage_;
  std::vector<std::unique_ptr<LockCondition>> conditions_;
};
