// One plate the tricks window builds itself (for one to three tricks):
// what it shows and where, kept so that a purchase can mark it and the
// purchase dialog can read the trick from it. The nodes are children of
// the plate sprite; the record only points at them.
#pragma once

#include <cstdint>
#include <string>

namespace scene2d {
class CCLabelTTF;
class CCSprite;
}  // namespace scene2d

struct TrickPlate {
  // The trick's catalogue name.
  std::string name;
  std::string group = "TRICK";
  // The plate's centre in the plate layer, truncated.
  int32_t x = 0;
  int32_t y = 0;
  scene2d::CCSprite* tick = nullptr;
  scene2d::CCSprite* coinIcon = nullptr;
  scene2d::CCSprite* priceTop = nullptr;
  bool owned = false;
  int32_t price = 0;
  std::string description;
  // The picture's file: the trick's shop image and ".png".
  std::string image;
  std::string title;
  scene2d::CCLabelTTF* priceLabel = nullptr;
  scene2d::CCLabelTTF* titleLabel = nullptr;
  scene2d::CCSprite* plate = nullptr;
};
