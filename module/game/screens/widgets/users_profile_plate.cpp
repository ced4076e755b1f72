/*
 * Builds one profile row and toggles its marks. create stores the name first, because build reads
 * it for the name label, and then autoreleases the plate. build sizes the plate from the scaled
 * light-row sprite and places the selection frame, name, star and rating relative to that size.
 * setSelected and setLightRow only flip visibility and colour on nodes kept from build.
 */
#include "module/game/screens/widgets/users_profile_plate.h"

#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/base/build_config.h"
#include "module/game/screens/palette.h"
#include "module/game/screens/screen_assets.h"

using namespace scene2d;

UsersProfilePlate* UsersProfilePlate::create(bool lightRow, const std::string& name, int32_t rating) {
  auto* plate = new UsersProfilePlate;
  plate->name_ = name;
  plate->build(lightRow, rating);
  plate->autorelease();
  return plate;
}

// Layout for a row sprite whose content is 100 by 40: the plate is 240 by 97.6. The name's left
// edge is at x 48, the star's centre at 165.6 and the rating's right edge at 192, all centred
// vertically.
void UsersProfilePlate::build(bool lightRow, int32_t rating) {
  CCLayer::init();
  setAnchorPoint(CCPoint(0, 0));
  selected_ = false;
  suffix_ = getGraphicsSuffix();
  const float graphicsScale = getGraphicsScale();

  row_ = screenFrameSprite("row_light" + suffix_ + ".png");
  // The row and the selection frame fall back to an empty sprite when their images are absent,
  // because setLightRow and setSelected use them without a null check. The labels and the star are
  // simply left out instead.
  if (!row_) row_ = emptySprite();
  row_->setScaleX(2.4f);
  row_->setScaleY(2.44f);
  row_->setAnchorPoint(CCPoint(0, 0));
  row_->setPosition(CCPoint(0, 0));
  // The row sprite is always added and only hidden on dark rows, so width_ and height_ come from
  // its size on every row.
  row_->setVisible(lightRow);
  addChildZ(row_, 0);
  width_ = row_->getContentSize().width * 2.4f;
  height_ = row_->getContentSize().height * 2.44f;

  selection_ = screenSprite("Graphics/GUI/UsersProfile_PlateSelection.png");
  if (!selection_) selection_ = emptySprite();
  selection_->setAnchorPoint(CCPoint(0.5f, 0.5f));
  selection_->setPosition(CCPoint(width_ / 2, height_ / 2));
  selection_->setVisible(false);
  addChildZ(selection_, 1);

  if ((nameLabel_ = screenLabel(name_, 70))) {
    nameLabel_->setAnchorPoint(CCPoint(0, 0.5f));
    nameLabel_->setPosition(CCPoint(0.2f * width_, height_ / 2));
    nameLabel_->setColor(palette::kDarkGrey);
    // The labels are made at size 70 and scaled down by the graphics scale, so their size on
    // screen does not change with it.
    nameLabel_->setScale(1 / graphicsScale);
    addChild(nameLabel_);
  }
  if ((ratingLabel_ = screenLabel(std::to_string(rating), 70))) {
    ratingLabel_->setAnchorPoint(CCPoint(1, 0.5f));
    ratingLabel_->setPosition(CCPoint(0.8f * width_, height_ / 2));
    ratingLabel_->setColor(palette::kWhite);
    ratingLabel_->setScale(1 / graphicsScale);
    addChild(ratingLabel_);
  }
  if ((star_ = screenFrameSprite("mainMenu_scroller_star" + suffix_ + ".png"))) {
    star_->setScale(1.55f);
    star_->setAnchorPoint(CCPoint(0.5f, 0.5f));
    star_->setPosition(CCPoint(0.69f * width_, height_ / 2));
    addChild(star_);
  }
}

void UsersProfilePlate::setSelected(bool selected) {
  selected_ = selected;
  selection_->setVisible(selected);
  // The name is checked here because its label may be missing. The selection frame is never null.
  if (nameLabel_) nameLabel_->setColor(selected ? palette::kWhite : palette::kDarkGrey);
}

void UsersProfilePlate::setLightRow(bool light) { row_->setVisible(light); }
