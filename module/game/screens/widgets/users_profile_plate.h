// One row of the profiles screen: the profile's name, its rating with a
// star, a light background on every other row and a selection frame.
#pragma once

#include <cstdint>
#include <string>

#include "module/game/screens/widgets/vertical_scroller_plate.h"

namespace scene2d {
class CCLabelTTF;
class CCSprite;
}  // namespace scene2d

class UsersProfilePlate : public VerticalScrollerPlate {
 public:
  // Autoreleased.
  static UsersProfilePlate* create(bool lightRow, const std::string& name, int32_t rating);

  std::string getName() const { return name_; }
  // The selection frame and a white name, or a grey one.
  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  void setLightRow(bool light);

 private:
  friend struct UsersProfilePlateTestAccess;

  void build(bool lightRow, int32_t rating);

  std::string name_;
  scene2d::CCSprite* row_ = nullptr;
  scene2d::CCSprite* star_ = nullptr;
  scene2d::CCSprite* selection_ = nullptr;
  scene2d::CCLabelTTF* ratingLabel_ = nullptr;
  scene2d::CCLabelTTF* nameLabel_ = nullptr;
  std::string suffix_;
  bool selected_ = false;
};
