/*
 * Builds a help prompt inside one retained layer: a scaled-up dim colour behind, the button, an
 * arrow turned to the direction, and a label of two localised lines anchored per direction. A
 * direction outside 0 to 3 leaves the arrow unturned and the label empty and unanchored.
 * matchesKeys tests key codes against the direction plus one. loadImagesAhead decodes the same two
 * image names that the constructor uses.
 */
#include "module/game/screens/gameplay/help_hint.h"

#include <array>

#include "module/framework/director/cc_director.h"
#include "module/framework/nodes/cc_layer.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/cc_texture_cache.h"
#include "module/game/screens/localization.h"

namespace {

struct Direction {
  const char* textKey;
  float rotation;
  // Anchors past 0..1 put the label a box away from its position: (0.5, 2) hangs it one label
  // height below that point.
  scene2d::CCPoint anchor;
};

// Up, right, down, left.
const std::array<Direction, 4> kDirections = {{
    {"help_up_pctxt", 0.0f, {0.5f, 2.0f}},
    {"help_right_pctxt", 90.0f, {1.5f, 0.5f}},
    {"help_down_pctxt", 180.0f, {0.5f, -2.0f}},
    {"help_left_pctxt", -90.0f, {-0.5f, 0.5f}},
}};

constexpr char kButtonImage[] = "help_btn.png";
constexpr char kArrowImage[] = "help_arrow_up.png";
constexpr float kDimScale = 6.0f;
constexpr float kButtonScale = 2.0f;
constexpr float kFontSize = 60.0f;
// The HUD layer is scaled by the window height over this.
constexpr float kHudHeight = 1536.0f;

const Direction* directionOf(int32_t direction) {
  return direction >= 0 && size_t(direction) < kDirections.size() ? &kDirections[size_t(direction)] : nullptr;
}

}  // namespace

HelpHint::HelpHint(const scene2d::ccColor4B& colour, int32_t direction, const std::string& description)
    : direction_(direction) {
  const scene2d::CCSize window = scene2d::CCDirector::shared()->getWinSize();
  // A 768-high window gives 0.5.
  const float hudScale = window.height / kHudHeight;
  container_ = scene2d::CCLayer::create();
  container_->retain();
  if (scene2d::CCLayerColor* dim = scene2d::CCLayerColor::create(colour)) {
    dim->setScale(kDimScale);
    // The dim sits at z -1, the arrow at 0 and the button at 1, so the button draws over the arrow
    // and both draw over the dim.
    container_->addChildZ(dim, -1);
  }
  button_ = scene2d::CCSprite::create(kButtonImage);
  if (button_) {
    button_->setScale(kButtonScale);
    container_->addChildZ(button_, 1);
  }
  startPoint_ = scene2d::CCPoint(window.width * 0.5f, window.height * 0.5f);
  // The offset is half the window divided by the HUD scale: a 1024 by 768 window at HUD scale 0.5
  // gives (-1024, -768) in HUD units.
  container_->setPosition(scene2d::CCPoint(-window.width * 0.5f / hudScale, -window.height * 0.5f / hudScale));

  const Direction* shown = directionOf(direction);
  arrow_ = scene2d::CCSprite::create(kArrowImage);
  if (arrow_) {
    container_->addChildZ(arrow_, 0);
    if (shown) arrow_->setRotation(shown->rotation);
  }
  std::string text;
  if (shown) {
    Localization* texts = Localization::instance();
    text = texts->getString(shown->textKey) + "\n" + texts->getString(description);
  }
  label_ = scene2d::CCLabelTTF::create(text.c_str(), "./Fonts/Play-Bold.ttf", kFontSize);
  if (label_) {
    container_->addChild(label_);
    if (shown) label_->setAnchorPoint(shown->anchor);
  }
}

HelpHint::~HelpHint() { container_->release(); }

std::vector<scene2d::CCTexture2D*> HelpHint::loadImagesAhead() {
  std::vector<scene2d::CCTexture2D*> images;
  for (const char* image : {kButtonImage, kArrowImage})
    if (scene2d::CCTexture2D* texture = scene2d::CCTextureCache::shared()->addImage(image)) {
      texture->retain();
      images.push_back(texture);
    }
  return images;
}

bool HelpHint::matchesKeys(const std::vector<KeyEntry>& keys) const {
  for (const KeyEntry& entry : keys)
    if (entry.code == direction_ + 1) return true;
  return false;
}

void HelpHint::animate() {}
