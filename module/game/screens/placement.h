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

#include "module/framework/base/cc_color.h"
#include "module/framework/base/cc_point.h"
#include "module/framework/base/cc_size.h"

namespace scene2d {
class CCLabelTTF;
class CCNode;
class CCObject;
class CCMenuItemSpriteBN;
class CCSprite;
class MenuItemSpriteAnimated;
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

// What a row shows: one of the kinds below, each made by its constructor
// in `shows`, so that no other column changes its meaning with the kind.
struct Shows {
  enum class Kind : uint8_t {
    kSpot,         // nothing: the place of a node the screen makes itself
    kFrame,        // a frame of the cached sheets
    kPlainFrame,   // a frame of a sheet outside the graphics set
    kImage,        // an image file of its own
    kSetImage,     // an image file of the graphics set
    kLabel,        // a label of the localised text of a key
    kText,         // a label of a text as it stands
    kGivenText,    // a label of a text the screen hands to place()
    kFrameButton,  // a button of three frames of the cached sheets
    kImageButton,  // a button of three image files
    kFrameItem,    // a plain menu item of one or two frames of the cached sheets
    kDropDown,     // the place of a drop-down list the screen makes
  };

  Kind kind = Kind::kSpot;
  // The pictures or the text, as the kind's constructor names them: a
  // button has three (normal, pressed, pointer hover), the rest one.
  const char* names[3] = {};
  // A label's font size in the design's units: the label is drawn at the
  // graphics set's scale.
  float textSize = 0;
  // A label's colour, when it has one of its own.
  bool coloured = false;
  scene2d::ccColor3B colour{255, 255, 255};
  // How far round a button a touch still hits it, in the design's units.
  float touchMargin = 0;
  // An image that is missing leaves an empty sprite in its place, for a
  // node the screen cannot do without (one it shows and hides).
  bool emptyWhenMissing = false;

  constexpr bool isLabel() const { return kind == Kind::kLabel || kind == Kind::kText || kind == Kind::kGivenText; }
  constexpr bool isButton() const { return kind == Kind::kFrameButton || kind == Kind::kImageButton; }
  constexpr bool isItem() const { return kind == Kind::kFrameItem; }
  // Whether place() lays out images for a menu item made later.
  constexpr bool hasItemImages() const { return isButton() || isItem(); }
  // The label in that colour.
  constexpr Shows in(scene2d::ccColor3B tint) const {
    Shows coloured = *this;
    coloured.coloured = true;
    coloured.colour = tint;
    return coloured;
  }
  // The image, or an empty sprite when it is missing.
  constexpr Shows orEmpty() const {
    Shows kept = *this;
    kept.emptyWhenMissing = true;
    return kept;
  }
  // The button hit that far round it.
  constexpr Shows margin(float designUnits) const {
    Shows wider = *this;
    wider.touchMargin = designUnits;
    return wider;
  }
};

namespace shows {
// Nothing: the place of a node the screen makes (a label of changing text,
// a widget), read back with PlacedSprites::at or filled with
// PlacedSprites::put.
constexpr Shows spot() { return {}; }
// The frame `base` + the graphics set's suffix + ".png" of the cached
// sheets.
constexpr Shows frame(const char* base) { return {Shows::Kind::kFrame, {base}}; }
// A frame of a sheet that is not the graphics set's, by its full name; it
// is drawn at the graphics set's scale, as a label is.
constexpr Shows plainFrame(const char* name) { return {Shows::Kind::kPlainFrame, {name}}; }
// The image file at `path`.
constexpr Shows image(const char* path) { return {Shows::Kind::kImage, {path}}; }
// The image file `base` + the graphics set's suffix + ".png".
constexpr Shows setImage(const char* base) { return {Shows::Kind::kSetImage, {base}}; }
// A label in the screens' font of the localised text of `key`.
constexpr Shows label(const char* key, float size) { return {Shows::Kind::kLabel, {key}, size}; }
// A label in the screens' font of `text` as it stands.
constexpr Shows text(const char* text, float size) { return {Shows::Kind::kText, {text}, size}; }
// A label in the screens' font of the text the screen hands in for the
// element (PlacementTarget::texts); empty when it hands none.
constexpr Shows givenText(float size) { return {Shows::Kind::kGivenText, {}, size}; }
// A button of the frames `base`, `base`_pressed and `base`_activ (each +
// the graphics set's suffix + ".png"); the screen binds its action by the
// element's name (PlacedSprites::button).
constexpr Shows frameButton(const char* base) { return {Shows::Kind::kFrameButton, {base}}; }
// A button of three frames of the cached sheets by their base names
// (each + the graphics set's suffix + ".png"): normal, pressed, hover.
constexpr Shows frameButton(const char* normal, const char* pressed, const char* hover) {
  return {Shows::Kind::kFrameButton, {normal, pressed, hover}};
}
// A button of three image files: normal, pressed and pointer hover.
constexpr Shows imageButton(const char* normal, const char* pressed, const char* hover) {
  return {Shows::Kind::kImageButton, {normal, pressed, hover}};
}
// A plain menu item (no hover image, nothing animated) of the frame
// `normal` and, when given, `selected` (each + the graphics set's suffix +
// ".png"): a toggle or an arrow; the screen binds its action by the
// element's name (PlacedSprites::item).
constexpr Shows frameItem(const char* normal, const char* selected = nullptr) {
  return {Shows::Kind::kFrameItem, {normal, selected}};
}
// The place of a drop-down list: the list takes its place as an offset
// from the window's centre (PlacedSprites::offset) and the row's z order.
constexpr Shows dropDown() { return {Shows::Kind::kDropDown}; }
}  // namespace shows

struct Placement {
  // What the element is: the name a screen looks its node up by.
  const char* element;
  // The node that takes it, by its index among the target's sheets (the
  // batch of the sheet a frame is in, or a layer); a button's images go
  // there, the button itself into the menu the screen gives it.
  int sheet;
  // What it shows.
  Shows shows;
  // Its place from the window's point `from`, in the design's units:
  // divided by the graphics set's scale on the way.
  float x, y;
  // Its z order in the sheet (a button's: its images').
  int z;
  scene2d::CCPoint from = box::kCentre;
  scene2d::CCPoint anchor = box::kCentre;

  // The row in another sheet and z order: a shared row in a screen's own
  // table.
  constexpr Placement in(int otherSheet, int otherZ = 0) const {
    Placement moved = *this;
    moved.sheet = otherSheet;
    moved.z = otherZ;
    return moved;
  }
  // The row moved by (dx, dy) of the design's units: a shared row where a
  // screen draws it a little off.
  constexpr Placement by(float dx, float dy) const {
    Placement moved = *this;
    moved.x += dx;
    moved.y += dy;
    return moved;
  }
};

// A text a screen hands to place() for a row that shows a given text.
struct GivenText {
  std::string_view element;
  std::string text;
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
  // The texts of the rows that show a given text, by element.
  std::span<const GivenText> texts;

  // The point of the window `from` (as shares of its width and height)
  // moved by (x, y) of the rows' units.
  scene2d::CCPoint pointAt(scene2d::CCPoint from, float x, float y) const;
};

// The nodes a table made, in its order.
class PlacedSprites {
 public:
  // What place() made of a row: its node (null when left out, a spot or a
  // button), a button's three images (an item's one or two), the sheet's
  // node it went into, and its place there.
  struct Made {
    scene2d::CCNode* node;
    scene2d::CCNode* images[3];
    scene2d::CCNode* sheet;
    scene2d::CCPoint at;
  };

  PlacedSprites(std::span<const Placement> table, std::vector<Made> made, float graphicsScale = 1)
      : table_(table), made_(std::move(made)), graphicsScale_(graphicsScale) {}

  // The sprite (or label) of the element; null when it was left out, is a
  // spot or a button, or the table has no such element.
  scene2d::CCSprite* operator[](std::string_view element) const;
  // The label of a text row; null as above.
  scene2d::CCLabelTTF* label(std::string_view element) const;
  // The element's place in its sheet, whether made or not; (0, 0) when
  // the table has no such element.
  scene2d::CCPoint at(std::string_view element) const;
  // The element's place as the table gives it: the offset (x, y) in the
  // design's units; (0, 0) when the table has no such element.
  scene2d::CCPoint offset(std::string_view element) const;
  // The element's z order in its sheet; 0 when the table has no such
  // element.
  int z(std::string_view element) const;
  // Puts a node the screen made for a spot where the row says: its place,
  // anchor and z order in the row's sheet. Nothing without the node or
  // the sheet.
  void put(std::string_view element, scene2d::CCNode* node) const;
  // The button of a button row, made of the images place() laid out, at
  // the row's place with its touch margin, calling `action` on `target`;
  // the screen adds it to a menu. Ask once for each button. Null when the
  // row is not a button.
  scene2d::MenuItemSpriteAnimated* button(std::string_view element, scene2d::CCObject* target,
                                          void (scene2d::CCObject::*action)(scene2d::CCObject*)) const;
  // The same for the plain menu item of an item row.
  scene2d::CCMenuItemSpriteBN* item(std::string_view element, scene2d::CCObject* target,
                                    void (scene2d::CCObject::*action)(scene2d::CCObject*)) const;

 private:
  friend struct PlacedSpritesTestAccess;
  friend PlacedSprites place(std::span<const Placement> table, const PlacementTarget& target);

  // A lookup that binds nothing (an element the table has no row of, a row
  // of another kind, a row of a given text the screen gave none for, a
  // sheet index past the sheets) answers null or (0, 0) or leaves the row
  // out as above, and is told here with the element and why. The screens
  // ask only for their own rows, so one is a misspelt name: the game
  // leaves this null, the screens' tests fail on a report.
  static inline void (*unbound_)(std::string_view element, const char* why) = nullptr;
  static void reportUnbound(std::string_view element, const char* why);

  // The element's row; the table's size (reported) when it has none.
  size_t rowOf(std::string_view element) const;
  // The element's row when the row is of the kind `is` tells, else the
  // table's size (reported).
  size_t rowOf(std::string_view element, bool (Shows::*is)() const, const char* kind) const;
  // Gives a menu item the images of its row that no node took, in a hidden
  // node of its own, and its row's place and touch margin.
  void keepImages(size_t row, scene2d::CCNode* item) const;

  std::span<const Placement> table_;
  std::vector<Made> made_;
  float graphicsScale_ = 1;
};

// Adds the node of each row to its sheet's node, in the table's order, at
// its place, anchor and z order; a label also at the graphics set's scale,
// in its colour when it has one; a button's images at its place (its
// button made when the screen binds its action). A row whose sheet has no
// node (its image is missing) is left out without looking for its picture,
// but for a button: it still works, its images not drawn.
PlacedSprites place(std::span<const Placement> table, const PlacementTarget& target);
