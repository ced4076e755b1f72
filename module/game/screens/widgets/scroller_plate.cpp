/*
 * Builds the plates of a vertical scroller through two constructors. A track plate gets a picture,
 * caption, points, stars and a lock. A shop plate gets a picture, price, caption, a count corner
 * for gadgets, a tick, a coin icon and a lock. Sprites go into the plate itself or into batch
 * nodes made from sheets named with the graphics suffix, and offsets are divided by the graphics
 * scale. The sprites and labels that change later are kept in fields, which markBought updates
 * after a purchase.
 */
#include "module/game/screens/widgets/scroller_plate.h"

#include <utility>

#include "module/engine/api/api_stubs.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/screen_assets.h"
#include "module/game/services/catalogue/game_catalogue.h"
#include "module/game/services/catalogue/shop_item.h"
#include "module/game/services/catalogue/track_data.h"
#include "module/game/services/player/user_record.h"

using namespace scene2d;

namespace {

// The sprite of the frame placed in the parent; null when either is missing.
CCSprite* placeFrame(CCNode* parent, const std::string& frame, const CCPoint& at, int32_t z,
                     const CCPoint* anchor = nullptr) {
  if (!parent) return nullptr;
  CCSprite* sprite = screenFrameSprite(frame);
  if (!sprite) return nullptr;
  if (anchor) sprite->setAnchorPoint(*anchor);
  sprite->setPosition(at);
  parent->addChildZ(sprite, z);
  return sprite;
}

// Unlike placeFrame, parent is not checked; every caller passes this plate.
CCLabelTTF* placeLabel(CCNode* parent, CCLabelTTF* label, const CCPoint& at, int32_t z) {
  if (!label) return nullptr;
  label->setPosition(at);
  parent->addChildZ(label, z);
  return label;
}

// A count or price as the plates show it: the number and one space.
std::string spaced(int32_t value) { return std::to_string(value) + " "; }

}  // namespace

// One name serves both as a frame name and, in addBatch, as a sheet's texture file.
std::string Scroller_plate::frame(const char* base) const { return base + suffix_ + ".png"; }

CCSpriteBatchNode* Scroller_plate::addBatch(const char* sheet, int32_t z) {
  CCSpriteBatchNode* batch = CCSpriteBatchNode::create(frame(sheet).c_str(), 29);
  // A missing sheet returns null, and placeFrame then drops every sprite meant for it.
  if (!batch) return nullptr;
  batch->setPosition(CCPoint(0, 0));
  addChildZ(batch, z);
  return batch;
}

Scroller_plate::Scroller_plate(int32_t plateKind, std::string name, int32_t plateLocation, int32_t starCount,
                               int32_t points, std::string displayName, float width, float height, bool isLocked)
    : kind(plateKind),
      location(plateLocation),
      name_(std::move(name)),
      displayName_(std::move(displayName)),
      graphicsScale_(getGraphicsScale()),
      suffix_(getGraphicsSuffix()) {
  const float g = graphicsScale_;
  background = placeFrame(this, frame("track_plate"), CCPoint(0, 0), 0);
  CCSpriteBatchNode* trackSheet = addBatch("track_content", 3);
  CCSpriteBatchNode* commonSheet = addBatch("common_content1", 4);

  const TrackData* track = GameCatalogue::instance()->findTrack(name_);
  std::string image = (track ? track->getName() : name_) + ".png";
  // Uses the catalogue's track name when found; a missing file falls back to one of two stock
  // pictures chosen by location.
  if (!qkapi::qvoFileCheckExists(image.c_str())) image = location == 0 ? "34.png" : "16.png";
  if (CCSprite* picture = screenSprite(image)) {
    picture->setPosition(CCPoint(0, 0));
    picture->setScale(1.33f);
    addChildZ(picture, 1);
  }
  // The top strip sits in the track batch at z 3, so it draws above the picture at z 1.
  placeFrame(trackSheet, frame("track_plate_top"), CCPoint(0, (height / 2 - 66) / g), -1);

  caption = placeLabel(this, screenLabel(displayName_, 70), CCPoint(0, -(height / 2 + 65) / g), 1);

  const bool played = UserRecord::current() && UserRecord::current()->getStars(name_) != 0;
  // Points show only for a track with stars recorded and points above 0; otherwise the label holds
  // a space.
  pointsLabel = screenLabel(played && points > 0 ? spaced(points) : " ", 80);
  if (pointsLabel) pointsLabel->setAnchorPoint(CCPoint(0, 0.5f));
  placeLabel(this, pointsLabel, CCPoint(-334 / g, (height / 2 - 68) / g), 5);

  static constexpr float kStarOffsets[] = {228, 114, 0};
  const CCPoint topRight(1, 1);
  for (size_t i = 0; i < stars.size(); ++i) {
    const bool lit = int32_t(i) < starCount;
    // Stars run from the right edge inward. With width 500 at scale 1, they sit at x 18, 132 and
    // 246 for indices 0 to 2. With starCount 2, the first two are lit from the track sheet and the
    // last is dark from the common sheet.
    const CCPoint at((width / 2 - 4 - kStarOffsets[i]) / g, (height / 2 - 20) / g);
    stars[i] = placeFrame(lit ? trackSheet : commonSheet, frame(lit ? "light_star" : "dark_star"), at, 1, &topRight);
    if (stars[i]) stars[i]->setScale(1.18f);
  }

  if (isLocked) lockSprite = placeFrame(commonSheet, frame("track_lock"), CCPoint(0, 0), 5);
  locked = isLocked;
}

Scroller_plate::Scroller_plate(std::string name, int32_t plateKind, std::string displayName, std::string description,
                               int32_t itemPrice, bool isBought, bool isLocked, bool isEquipped)
    : kind(plateKind),
      bought(isBought),
      locked(isLocked),
      equipped(isEquipped),
      price(float(itemPrice)),
      name_(std::move(name)),
      description_(std::move(description)),
      displayName_(std::move(displayName)),
      graphicsScale_(getGraphicsScale()),
      suffix_(getGraphicsSuffix()) {
  const float g = graphicsScale_;
  CCSpriteBatchNode* shopSheet = addBatch("shop_content", 2);
  placeFrame(shopSheet, frame("shopPlateTop"), CCPoint(0, 118 / g), 2);
  background = placeFrame(this, frame("shopPlate"), CCPoint(0, 0), 0);

  // Kind 0 gets no picture.
  if (kind != 0) {
    const ShopItem* item = GameCatalogue::instance()->findShopItem(name_);
    const std::string path = (item ? item->getShopImage() : std::string()) + ".png";
    // Tricks always have a picture; gadgets and clothes only when it exists.
    if (kind == kGroupTricks || qkapi::qvoFileCheckExists(path.c_str())) {
      if (CCSprite* picture = screenSprite(path)) {
        picture->setPosition(CCPoint(0, 0));
        picture->setScale(1.32f);
        addChildZ(picture, 1);
        imageName_ = path;
      }
    }
  }
  // Without a current record, count keeps its initial value.
  if (UserRecord* record = UserRecord::current()) count = record->countGadget(name_);

  const CCPoint topRight(1, 1);
  if (kind == kGroupGadgets) {
    greenCorner = placeFrame(shopSheet, frame("shopGreenCorner"), CCPoint(189 / g, 170 / g), 3, &topRight);
    show(greenCorner, bought);
    // Before any purchase the count label holds a space and the green corner is hidden; markBought
    // fills both on the first buy.
    countLabel = placeLabel(this, screenLabel(bought ? spaced(count) : " ", 58), CCPoint(139 / g, 122 / g), 4);
  }

  priceLabel = screenLabel(spaced(itemPrice), 58);
  if (priceLabel) priceLabel->setAnchorPoint(CCPoint(0, 1));
  placeLabel(this, priceLabel, CCPoint(-116 / g, 150 / g), 3);
  // Clothing and tricks hide the price once bought; gadgets keep it, since markBought counts each
  // further buy.
  if ((kind == kGroupClothing || kind == kGroupTricks) && bought) show(priceLabel, false);

  caption = CCLabelTTF::createWithDimensions(displayName_.c_str(), kScreenFont, 52, CCSize(370, 150),
                                             kCCTextAlignmentCenter);
  placeLabel(this, caption, CCPoint(0, -246 / g), 3);

  if (kind == kGroupGadgets || kind == kGroupClothing || kind == kGroupTricks) {
    tickMarker = placeFrame(shopSheet, frame("tickCorner_down"), CCPoint(188 / g, -65 / g), 3, &topRight);
    // Tricks tick when bought; gadgets and clothing tick when equipped.
    show(tickMarker, kind == kGroupTricks ? bought : equipped);
  }
  // Bought clothing and tricks get no coin icon at all.
  if (!bought || kind == kGroupGadgets)
    coinIcon = placeFrame(this, frame("shopCoinsIcon"), CCPoint(-138 / g, 114 / g), 5);
  if (locked) lockSprite = placeFrame(shopSheet, frame("track_lock"), CCPoint(0, 0), 2);
}

void Scroller_plate::markBought() {
  bought = true;
  if (kind == kGroupGadgets && countLabel) {
    ++count;
    countLabel->setString(spaced(count).c_str());
    // The first buy brings count to 1, and only then are the count label and green corner
    // revealed; later buys only change the figure.
    if (count == 1) {
      countLabel->setVisible(true);
      show(greenCorner, true);
      if (greenCorner) greenCorner->setAnchorPoint(CCPoint(1, 1));
    }
  }
  // Clothing and tricks lose price and coin icon. Only tricks gain the tick here, since clothing's
  // tick follows equipping.
  if (kind == kGroupClothing || kind == kGroupTricks) {
    show(priceLabel, false);
    show(coinIcon, false);
  }
  if (kind == kGroupTricks) show(tickMarker, true);
}
