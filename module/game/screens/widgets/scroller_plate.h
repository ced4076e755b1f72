// One page of a paging scroller: a track of a location (kind 0) or an item
// of a shop group (2 clothing, 4 gadgets, 9 tricks). It only draws; the
// scroller handles touches and choosing, and the screens change its marks.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "module/framework/nodes/cc_layer.h"

namespace scene2d {
class CCLabelTTF;
class CCSprite;
class CCSpriteBatchNode;
}  // namespace scene2d

class Scroller_plate : public scene2d::CCLayer {
 public:
  // The track look; `width` and `height` are the scroller's page width and
  // plate band height.
  Scroller_plate(int32_t kind, std::string name, int32_t location, int32_t stars, int32_t points,
                 std::string displayName, float width, float height, bool locked);
  // The shop look; `kind` is the scroller's group code.
  Scroller_plate(std::string name, int32_t kind, std::string displayName, std::string description, int32_t price,
                 bool bought, bool locked, bool equipped);

  std::string getName() const { return name_; }
  std::string getDescription() const { return description_; }
  std::string getDisplayName() const { return displayName_; }
  std::string getImageName() const { return imageName_; }

  // A shop plate becomes owned: a gadget counts one more copy, a trick or
  // piece of clothing loses its price.
  void markBought();

  // The nodes of the look, each null when the look has none.
  scene2d::CCSprite* background = nullptr;
  scene2d::CCLabelTTF* caption = nullptr;
  std::array<scene2d::CCSprite*, 3> stars{};
  scene2d::CCLabelTTF* pointsLabel = nullptr;
  scene2d::CCSprite* greenCorner = nullptr;
  scene2d::CCSprite* tickMarker = nullptr;
  scene2d::CCSprite* coinIcon = nullptr;
  scene2d::CCLabelTTF* countLabel = nullptr;
  scene2d::CCLabelTTF* priceLabel = nullptr;
  scene2d::CCSprite* lockSprite = nullptr;

  int32_t count = 0;     // copies of the gadget the profile owns
  int32_t kind = 0;      // 0 a track; else the scroller's group code
  int32_t location = 0;  // a track's location number
  bool bought = false;
  bool locked = false;
  bool equipped = false;
  float price = 0;

 private:
  std::string frame(const char* base) const;
  scene2d::CCSpriteBatchNode* addBatch(const char* sheet, int32_t z);

  std::string name_;
  std::string description_;
  std::string displayName_;
  std::string imageName_ = " ";
  float graphicsScale_ = 1;
  std::string suffix_;
};

// Shop group codes of the plates and scrollers.
enum ShopGroupCode : int32_t {
  kGroupNone = 0,
  kGroupClothing = 2,
  kGroupGadgets = 4,
  kGroupTricks = 9,
};
