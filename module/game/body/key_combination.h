// Control input as the player, the AI triggers and the moves library speak
// of it: two ordered lists of keys (the main keys, Key1 and Key2, and the
// additional keys, AddKey1 and AddKey2) and a press type. A combination is
// copied by value and handed around by pointer with one owner.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "module/framework/base/cc_point.h"
#include "module/game/body/key_entry.h"

class KeyCombination {
 public:
  KeyCombination() = default;
  KeyCombination(std::vector<KeyEntry> keys, std::vector<KeyEntry> addKeys, bool pressType);

  // From the element's Key1, Key2, AddKey1 and AddKey2 (reals, truncated;
  // missing ones 0) and PressType (a flag).
  static std::unique_ptr<KeyCombination> fromXml(const pugi::xml_node& element);
  // An entry for each coordinate above 0, first x then y, its code the
  // value truncated toward zero.
  static std::vector<KeyEntry> entriesFromPoint(const scene2d::CCPoint& point);

  // The same codes in the same order in both lists; the press type does
  // not count.
  bool equals(const KeyCombination& other) const;
  std::vector<int32_t> keyCodes() const;
  std::vector<int32_t> addKeyCodes() const;

  const std::vector<KeyEntry>& keys() const { return keys_; }
  const std::vector<KeyEntry>& addKeys() const { return addKeys_; }
  bool pressType() const { return pressType_; }

 private:
  std::vector<KeyEntry> keys_;
  std::vector<KeyEntry> addKeys_;
  bool pressType_ = false;
};
