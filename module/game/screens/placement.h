// A screen's fixed pictures and labels as a table: each row names the
// element, the node it goes into, what it shows, where it goes and its z
// order. One helper lays a table out, so that a screen's init reads as its
// layout rather than as a run of sprites and labels placed one by one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_size.h"

namespace scene2d {
class CCLabelTTF;
class CCNode;
class CCSprite;
}  // namespace scene2d

// Points of a box as shares of its width and height: where on the window a
// row counts from, and the anchor of the node it makes.
namespace box {
inline constexpr scene2d::CCPoint kCentre{0.5f, 0.5f};
inline constexpr scene2d::CCPoint kLeft{0.0f, 0.5f};
inline constexpr scene2d::CCPoint kRight{1.0f, 0.5f};
inline constexpr scene2d::CCPoint kTop{0.5f, 1.0f};
inline constexpr scene2d::CCPoint kBottom{0.5f, 0.0f};
inline constexpr scene2d::CCPoint kBottomLeft{0.0f, 0.0f};
inline constexpr scene2d::CCPoint kTopLeft{0.0f, 1.0f};
}  // namespace box

// What a row's name stands for.
enum class Shown : uint8_t {
  kFrame,     // a frame of the cached sheets, without the graphics set's suffix and ".png"
  kImage,     // an image file of its own, by its path
  kSetImage,  // an image file of the graphics set, by its path without the set's suffix and ".png"
  kLabel,     // a label in the screens' font of the localised text of that key
  kText,      // a label in the screens' font of the name as it stands
  kSpot,      // nothing: the place of a node the screen makes itself (a button,
              // a label of changing text), read back with PlacedSprites::at or
              // filled with PlacedSprites::put
};

struct Placement {
  // What the element is: the name a screen looks its node up by.
  const char* element;
  // The node that takes it, by its index among the target's sheets (the
  // batch of the sheet a frame is in, or a layer).
  int sheet;
  // The frame, image file, text key or text (see `shown`).
  const char* frame;
  // Its place from the window's point `from`, in the design's units:
  // divided by the graphics set's scale on the way.
  float x, y;
  int z;
  scene2d::CCPoint from = box::kCentre;
  scene2d::CCPoint anchor = box::kCentre;
  Shown shown = Shown::kFrame;
  // A label's font size in the design's units: the label is drawn at the
  // graphics set's scale.
  float textSize = 0;
};

// Where a table lands: the window, the graphics set, the nodes the rows'
// sheet indices name (a null one takes nothing: its rows are left out),
// where a stand-in for a missing frame goes (none: a missing frame is left
// out), and the point that stands in for the window's centre (itself when
// not given).
struct PlacementTarget {
  scene2d::CCSize window;
  float graphicsScale = 1;
  std::string suffix;
  std::span<scene2d::CCNode* const> sheets;
  scene2d::CCNode* elsewhere = nullptr;
  std::optional<scene2d::CCPoint> origin;
  // The scale of the sheets' layer about the window's centre: the window's
  // edges lie that much nearer in its units.
  float layerScale = 1;
  // The length of one of the rows' units before the graphics set's scale:
  // a layout in shares of a picture's width gives that width.
  float unit = 1;

  // The point of the window `from` (as shares of its width and height)
  // moved by (x, y) of the rows' units.
  scene2d::CCPoint pointAt(scene2d::CCPoint from, float x, float y) const;
};

// The nodes a table made, in its order.
class PlacedSprites {
 public:
  // What place() made of a row: its node (null when left out or a spot),
  // the sheet's node it went into, and its place there.
  struct Made {
    scene2d::CCSprite* node;
    scene2d::CCNode* sheet;
    scene2d::CCPoint at;
  };

  PlacedSprites(std::span<const Placement> table, std::vector<Made> made) : table_(table), made_(std::move(made)) {}

  // The sprite (or label) of the element; null when it was left out, is a
  // spot, or the table has no such element.
  scene2d::CCSprite* operator[](std::string_view element) const;
  // The label of a text row; null as above.
  scene2d::CCLabelTTF* label(std::string_view element) const;
  // The element's place in its sheet, whether made or not; (0, 0) when
  // the table has no such element.
  scene2d::CCPoint at(std::string_view element) const;
  // Puts a node the screen made for a spot where the row says: its place,
  // anchor and z order in the row's sheet. Nothing without the node or
  // the sheet.
  void put(std::string_view element, scene2d::CCNode* node) const;

 private:
  // The element's row; the table's size when it has none.
  size_t rowOf(std::string_view element) const;

  std::span<const Placement> table_;
  std::vector<Made> made_;
};

// Adds the node of each row to its sheet's node, in the table's order, at
// its place, anchor and z order; a label also at the graphics set's scale.
// A row whose sheet has no node (its image is missing) is left out without
// looking for its picture.
PlacedSprites place(std::span<const Placement> table, const PlacementTarget& target);
