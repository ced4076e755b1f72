/*
 * Builds and places the sprite of an Image runner. buildSprite first swaps a right-facing name for
 * its left-facing one through lookupMirror. It then picks, in order, a plain tinted tile, a sprite
 * sheet, a jpg, a png or the red placeholder, searching textureFolders through findResource.
 * keepSprite holds the one sprite with a retain. A matrix read at construction replaces the size
 * scaling at build time, and the runner then keeps the matrix with the picture's size folded in.
 * moveBy keeps the sprite on the runner with y flipped against the window height.
 */
#include "module/game/world/runners/visual_runner.h"

#include <tuple>
#include <vector>

#include "module/engine/api/api_stubs.h"
#include "module/framework/actions/cc_animate.h"
#include "module/framework/actions/cc_repeat_forever.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/game/base/plist_animation.h"
#include "module/game/base/rounding.h"
#include "module/game/base/text_utils.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/stage/runner_kind.h"
#include "module/game/world/runners/mirror_table.h"
#include "module/game/world/runners/texture_folders.h"

using scene2d::CCSprite;

namespace {

// Plain background tiles and the placeholder share one white picture,
// tinted.
constexpr char kBackPicture[] = "v_back.png";
// Names compared against imageName_; the two tiles are never looked for on disk.
constexpr char kGrayTile[] = "v_gray";
constexpr char kBlackTile[] = "v_black";
constexpr char kPlaceholder[] = "v_red";

// Pairs an image name with the colour its sprite is tinted with.
struct Tint {
  const char* name;
  scene2d::ccColor3B colour;
};

// Matched after the placeholder swap, so a missing picture is tinted red like a tile.
constexpr Tint kTints[] = {
    {kBlackTile, {0, 0, 0}},
    {kGrayTile, {166, 166, 166}},
    {kPlaceholder, {255, 0, 0}},
};

// Seconds per sheet frame: the third frame shows from 0.1 s.
constexpr float kSheetDelay = 0.05f;
// A sheet ignores the element's size and uses this scale on both axes.
constexpr float kSheetScale = 1.5f;

}  // namespace

// x and y are rounded to float precision and z is dropped to 0: 1.0000000001 becomes 1.0.
VisualRunner::VisualRunner(int32_t type, const std::string& imageName, const Point3D& position, float width,
                           float height, const pugi::xml_node& element)
    : Runner(Point3D{narrowToFloat(position.x), narrowToFloat(position.y), 0.0}),
      imageName_(imageName),
      type_(type),
      width_(width + 1.0f),
      height_(height) {
  // The kind is set before the transform is read; the matrix only needs the element.
  kind_ = kRunnerImage;
  readTransform(element);
}

// Stops the sprite's actions and drops this runner's retain.
VisualRunner::~VisualRunner() { keepSprite(nullptr); }

// Example: window height 768 and runner at (100, 200) put the sprite at (100, 568).
void VisualRunner::moveBy(const Point3D& delta) {
  Runner::moveBy(delta);
  // Before buildSprite, or when it made no sprite, only the runner's position changes.
  if (!sprite_) return;
  const float height = scene2d::CCDirector::shared()->getWinSize().height;
  sprite_->setPosition(scene2d::CCPoint(float(position_.x), height - float(position_.y)));
}

void VisualRunner::restart() {
  if (sprite_) sprite_->setVisible(true);
}

void VisualRunner::readTransform(const pugi::xml_node& element) {
  // Cleared first, so an element without either form leaves no transform.
  transform_.reset();
  if (const pugi::xml_attribute matrix = element.attribute("TrMatrix")) {
    std::vector<std::string> pieces;
    splitString(matrix.value(), "|", pieces);
    // "2|0|0" reads as 2, 0, 0, 0, 0, 0.
    pieces.resize(6);  // missing pieces read as 0
    const std::vector<float> values = parseFloatList(pieces);
    transform_ = scene2d::CCAffineTransform{values[0], values[1], values[2], values[3], values[4], values[5]};
  }
  // Any A attribute replaces a TrMatrix completely; absent B, C, D, Tx or Ty read as 0, so A='3'
  // alone gives 3, 0, 0, 0, 0, 0.
  if (element.attribute("A"))
    transform_ = scene2d::CCAffineTransform{
        readFloat(element.attribute("A")),  readFloat(element.attribute("B")),
        readFloat(element.attribute("C")),  readFloat(element.attribute("D")),
        readFloat(element.attribute("Tx")), readFloat(element.attribute("Ty")),
    };
}

// Folders are asked in textureFolders order and the first existing file wins; a miss asks every
// folder. A sheet returns its folder because makePlistAnimation takes the folder.
std::pair<bool, std::string> VisualRunner::findResource(const std::string& extension) const {
  for (const std::string& folder : textureFolders()) {
    const std::string path = folder + imageName_ + extension;
    if (qkapi::qvoFileCheckExists(path.c_str())) return {true, extension == ".plist" ? folder : path};
  }
  return {false, std::string()};
}

void VisualRunner::keepSprite(CCSprite* sprite) {
  // The old sprite is stopped and released before the new one is stored and retained.
  if (sprite_) {
    // A looping sheet's action would hold the sprite in the action
    // manager for ever; it ends with the runner that started it.
    sprite_->stopAllActions();
    sprite_->release();
  }
  sprite_ = sprite;
  if (sprite_) sprite_->retain();
}

void VisualRunner::buildSprite() {
  bool mirrored;
  // From here on imageName_ is the left-facing name, so tint matching and sheet frame names use
  // it.
  std::tie(mirrored, imageName_) = lookupMirror(imageName_);
  std::string picture;

  if (imageName_ == kGrayTile || imageName_ == kBlackTile) {
    picture = kBackPicture;
  } else {
    // All three searches run before any choice, so each folder is asked for each kind until that
    // kind is found. A sheet then wins over both images, and a jpg over a png.
    const auto [pngFound, pngPath] = findResource(".png");
    const auto [jpgFound, jpgPath] = findResource(".jpg");
    const auto [sheetFound, sheetFolder] = findResource(".plist");
    if (sheetFound) {
      buildAnimatedSprite(sheetFolder);
      // The sheet path returns early, so it applies its own flip.
      if (sprite_) sprite_->setFlipX(mirrored);
      return;
    }
    if (jpgFound) {
      picture = jpgPath;
    } else if (pngFound) {
      picture = pngPath;
    } else {
      // The log carries the name that was looked for, before it becomes the placeholder's.
      scene2d::ccLog("--------- NET   %s", imageName_.c_str());
      imageName_ = kPlaceholder;
      picture = kBackPicture;
    }
  }

  keepSprite(CCSprite::create(picture.c_str()));
  // Without even the placeholder's picture there is nothing to scale,
  // tint or place.
  if (!sprite_) return;
  // Bottom-left anchor, kept only when a matrix places the picture.
  sprite_->setAnchorPoint(scene2d::CCPoint(0.0f, 0.0f));
  const scene2d::CCSize content = sprite_->getContentSize();
  if (!transform_) {
    // Example: a 4 by 2 picture at width 21 and height 10 scales by 5.25 and 5.
    sprite_->setScaleX(width_ / content.width);
    sprite_->setScaleY(height_ / content.height);
    sprite_->setAnchorPoint(scene2d::CCPoint(0.0f, 1.0f));  // the top-left corner at the runner
  }
  sprite_->setFlipX(mirrored);
  for (const Tint& tint : kTints)
    if (imageName_ == tint.name) sprite_->setColor(tint.colour);
  if (transform_) {
    // The picture's unit square mapped through the element's matrix.
    const scene2d::CCAffineTransform unit{1.0f / content.width, 0.0f, 0.0f, 1.0f / content.height, 0.0f, 0.0f};
    // A 50 by 25 picture gives the factors 0.02 and 0.04. Concatenated with 1|0|0|1|10|20 they
    // give 0.02, 0, 0, 0.04, 10, 20, and with A=0, B=1, C=-1, Tx=5 they give 0, 0.02, -0.04, 0, 5,
    // 0.
    const scene2d::CCAffineTransform m = scene2d::ccAffineConcat(unit, *transform_);
    // From now on transform() returns the combined matrix.
    transform_ = m;
    // The x scale stays 1: the matrix alone sizes the picture.
    sprite_->setScaleY(-1.0f);
    sprite_->setFlipY(true);
    sprite_->setExtraTransform(m.a, m.b, m.c, m.d, m.tx, m.ty);
  }
}

void VisualRunner::buildAnimatedSprite(const std::string& folder) {
  // Built before the sprite; the sprite's first frame is looked up as "<name>_1.png".
  scene2d::CCAnimate* animation = makePlistAnimation(imageName_, folder, kSheetDelay);
  keepSprite(CCSprite::createWithFrameName((imageName_ + "_1.png").c_str()));
  // A sheet without its first frame shows nothing.
  if (!sprite_) return;
  sprite_->setAnchorPoint(scene2d::CCPoint(0.0f, 1.0f));
  sprite_->setScale(kSheetScale);
  // Loops until keepSprite stops the sprite's actions.
  sprite_->runAction(scene2d::CCRepeatForever::create(animation), true);
}
