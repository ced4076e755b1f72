// Stand-in of a move of the moves library until the library is built: only
// what the participants ask of a move (its name, its ID and the trick it
// belongs to), set by tests.
#pragma once

#include <cstdint>
#include <string>

class Move {
 public:
  explicit Move(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  // 0: a move of every game; otherwise a trick move of the shop item ItemName.
  int16_t id() const { return id_; }
  void setId(int16_t id) { id_ = id; }
  const std::string& itemName() const { return itemName_; }
  void setItemName(std::string itemName) { itemName_ = std::move(itemName); }

 private:
  std::string name_;
  int16_t id_ = 0;
  std::string itemName_;
};
