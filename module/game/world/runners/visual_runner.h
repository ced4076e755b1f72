// The runner of an Image element: a decorative picture of the track found
// among the track's texture folders, either one image (".jpg" before
// ".png") or a sprite sheet played as a looping animation. Right-facing
// pieces are drawn as their left-facing counterparts mirrored, plain
// background tiles are tinted, and a missing picture shows a red
// placeholder. The element's size, or its transform matrix, maps the
// picture.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "module/framework/base/cc_affine_transform.h"
#include "module/game/stage/runner.h"

namespace scene2d {
class CCSprite;
}

class VisualRunner : public Runner {
 public:
  // At (x, y) of the position narrowed to floats; kind 1; `width` is the
  // given width + 1 (an unset size stays unset); the element's transform
  // is read.
  VisualRunner(int32_t type, const std::string& imageName, const Point3D& position, float width, float height,
               const pugi::xml_node& element);
  ~VisualRunner() override;

  // Slot 0: the runner's move; the sprite, when there is one, follows at
  // (x, window height - y).
  void moveBy(const Point3D& delta) override;
  // Slot 5: the sprite, when there is one, shows again.
  void restart() override;

  // TrMatrix "a|b|c|d|tx|ty", replaced by the attributes A, B, C, D, Tx and
  // Ty when the element has an A; none without either.
  void readTransform(const pugi::xml_node& element);
  // Makes the sprite (the layer calls it when it adds the runner). No
  // sprite when even the placeholder picture cannot be loaded.
  void buildSprite();
  // (found, folder + name + extension) for the first texture folder that
  // holds the picture; for ".plist" the folder itself.
  std::pair<bool, std::string> findResource(const std::string& extension) const;

  scene2d::CCSprite* sprite() const { return sprite_; }
  float width() const { return width_; }
  float height() const { return height_; }
  const std::string& imageName() const { return imageName_; }
  int32_t type() const { return type_; }
  int32_t depth() const { return depth_; }
  void setDepth(int32_t depth) { depth_ = depth; }
  const std::optional<scene2d::CCAffineTransform>& transform() const { return transform_; }
  // Shown until a trigger of its set fires (Type 2).
  bool isTriggerImage() const { return type_ == 2; }

 private:
  // The sheet's frames "<name>_1.png" onwards, looping, at 1.5 times their
  // size.
  void buildAnimatedSprite(const std::string& folder);
  // Holds the sprite from then on; null stays null.
  void keepSprite(scene2d::CCSprite* sprite);

  std::string imageName_;
  int32_t type_;
  scene2d::CCSprite* sprite_ = nullptr;
  float width_;
  float height_;
  int32_t depth_ = 0;
  std::optional<scene2d::CCAffineTransform> transform_;
};
