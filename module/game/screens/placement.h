// A screen's fixed pictures as a table: each row names the element, the
// sheet its frame comes from, the frame, where it goes and its z order.
// One helper lays a table out, so that a screen's init reads as its
// layout rather than as a run of sprites placed one by one.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_size.h"

namespace scene2d {
class CCNode;
class CCSprite;
}  // namespace scene2d

struct Placement {
  // What the picture is: the name a screen looks its sprite up by.
  const char* element;
  // The node that takes it, by its index among the screen's sheets (the
  // batch of the sheet the frame is in).
  int sheet;
  // The frame's name without the graphics set's suffix and ".png".
  const char* frame;
  // Its place from the target's origin, in the design's units: divided by
  // the graphics set's scale on the way.
  float x, y;
  int z;
};

// Where a table lands: the window, the graphics set, the nodes the rows'
// sheet indices name (a null one takes nothing: its rows are left out),
// where a stand-in for a missing frame goes (none: a missing frame is left
// out), and the point the rows' places count from (the window's centre
// when not given).
struct PlacementTarget {
  scene2d::CCSize window;
  float graphicsScale = 1;
  std::string suffix;
  std::span<scene2d::CCNode* const> sheets;
  scene2d::CCNode* elsewhere = nullptr;
  std::optional<scene2d::CCPoint> origin;
};

// The sprites a table made, in its order.
class PlacedSprites {
 public:
  PlacedSprites(std::span<const Placement> table, std::vector<scene2d::CCSprite*> sprites)
      : table_(table), sprites_(std::move(sprites)) {}

  // The sprite of the element; null when it was left out or the table has
  // no such element.
  scene2d::CCSprite* operator[](std::string_view element) const;

 private:
  std::span<const Placement> table_;
  std::vector<scene2d::CCSprite*> sprites_;
};

// Adds a sprite of each row's frame to its sheet's node, in the table's
// order, at its place and z order. A row whose sheet has no node (its
// image is missing) is left out without looking for its frame.
PlacedSprites place(std::span<const Placement> table, const PlacementTarget& target);
