/*
 * Turns a table of Placement rows into nodes on a screen's sheets and keeps them for lookup by
 * element name. place walks the rows in order. It turns each row's window fraction and design
 * offset into a point with PlacementTarget::pointAt. It then either makes the row's frame, image
 * or label on its sheet or, for button-like rows, gathers three images without making the item.
 * Each Made entry sits at its row's index. PlacedSprites' accessors find a row by name, report
 * names or kinds that do not match and then return nulls or zeros, while button() and item() wrap
 * the kept images in menu items.
 */
#include "module/game/screens/placement.h"

#include "module/framework/base/cc_point.h"
#include "module/framework/menu/cc_menu_item_sprite_bn.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/screen_assets.h"

using namespace scene2d;

namespace {

using Kind = Shows::Kind;

// The text the screen hands in for the row, if any.
const GivenText* givenTextOf(const Placement& row, const PlacementTarget& target) {
  // The first row whose element matches wins, so the screen's texts are matched by element name
  // only.
  for (const GivenText& given : target.texts)
    if (given.element == row.element) return &given;
  return nullptr;
}

// The text a label row shows.
std::string textOf(const Placement& row, const PlacementTarget& target) {
  // Labels localize their key and text rows show the name as written. Any other kind falls back to
  // a text the screen handed in, or to an empty string if there is none.
  switch (row.shows.kind) {
    case Kind::kLabel: return Localization::instance()->getString(row.shows.names[0]);
    case Kind::kText: return row.shows.names[0];
    default: break;
  }
  const GivenText* given = givenTextOf(row, target);
  return given ? given->text : std::string();
}

// A frame of the sheet added to it (or its stand-in elsewhere); null when
// it is missing and there is no elsewhere.
CCSprite* frameIn(const std::string& frame, const PlacementTarget& target, CCNode* sheet, int z) {
  // With elsewhere set, the frame goes through batchFrameSprite. Otherwise a frame that is not
  // found yields null and adds nothing to the sheet.
  if (target.elsewhere) return batchFrameSprite(frame, sheet, target.elsewhere, z);
  CCSprite* sprite = screenFrameSprite(frame);
  if (sprite) sheet->addChildZ(sprite, z);
  return sprite;
}

// A button's three images in the sheet. A frame that is missing leaves a
// stand-in elsewhere, or else a bare node that the button keeps; without
// the sheet the images are the button's own, never drawn, so that it still
// works.
void buttonImages(const Placement& row, const PlacementTarget& target, CCNode* sheet, CCNode* (&images)[3]) {
  static constexpr const char* kFrameEnds[] = {"", "_pressed", "_activ"};
  for (size_t i = 0; i < 3; ++i) {
    if (row.shows.kind == Kind::kImageButton) {
      images[i] = orEmpty(screenSprite(row.shows.names[i]));
      addIfAny(sheet, images[i], row.z);
      continue;
    }
    // Each image its own frame, or the three of one base name.
    const char* const* names = row.shows.names;
    // named means each image has its own name (names[1] is given, or the row is a frame item).
    // Otherwise names[0] gets the three endings: frameButton("backButton") asks for backButton,
    // backButton_pressed and backButton_activ, each with the suffix and .png.
    const bool named = names[1] || row.shows.kind == Kind::kFrameItem;
    // A skipped image stays null, as place value-initialises the entry's images.
    if (named && !names[i]) continue;  // an item without a selected image
    const std::string base = named ? std::string(names[i]) : names[0] + std::string(kFrameEnds[i]);
    const std::string frame = base + target.suffix + ".png";
    // Without a sheet the frame is made but added nowhere.
    CCNode* image = sheet ? frameIn(frame, target, sheet, row.z) : screenFrameSprite(frame);
    images[i] = image ? image : CCNode::create();
  }
}

// The row's node, added to its sheet (or its stand-in elsewhere); null when
// it cannot be made or the row makes none.
CCNode* makeNode(const Placement& row, const PlacementTarget& target, CCNode* sheet) {
  const char* name = row.shows.names[0];
  switch (row.shows.kind) {
    // Frames take the set's suffix and .png. Plain frames use the name exactly as given and are
    // scaled by 1 over graphicsScale, as labels are.
    case Kind::kFrame: return frameIn(name + target.suffix + ".png", target, sheet, row.z);
    case Kind::kPlainFrame: {
      CCSprite* sprite = frameIn(name, target, sheet, row.z);
      if (sprite) sprite->setScale(1 / target.graphicsScale);
      return sprite;
    }
    case Kind::kImage:
    case Kind::kSetImage: {
      // kImage names a full path, while kSetImage appends the suffix and .png. A missing image
      // becomes an empty sprite only when the row asks for that.
      CCSprite* sprite = screenSprite(row.shows.kind == Kind::kImage ? name : name + target.suffix + ".png");
      if (!sprite && row.shows.emptyWhenMissing) sprite = emptySprite();
      if (sprite) sheet->addChildZ(sprite, row.z);
      return sprite;
    }
    case Kind::kLabel:
    case Kind::kText:
    case Kind::kGivenText: {
      CCLabelTTF* label = screenLabel(textOf(row, target), row.shows.textSize);
      if (!label) return nullptr;
      label->setScale(1 / target.graphicsScale);
      if (row.shows.coloured) label->setColor(row.shows.colour);
      sheet->addChildZ(label, row.z);
      return label;
    }
    case Kind::kSpot:
    case Kind::kFrameButton:
    case Kind::kImageButton:
    case Kind::kFrameItem:
    // Spots and button-like rows make no node here. A spot keeps just its point, read through
    // at(). Buttons got their images in buttonImages, and their item is made later by button() or
    // item().
    case Kind::kDropDown: break;
  }
  return nullptr;
}

}  // namespace

CCPoint PlacementTarget::pointAt(CCPoint from, float x, float y) const {
  // The point is the row's fraction of the window (0.5 is the centre) in layer units, plus its
  // offset in design units. For example, take a 1024 by 768 window with no origin, layerScale 1,
  // unit 0.5 and graphicsScale 1. From (0.5, 0.5) with x 230, x is 512 + 115 = 627. From (0, 0)
  // with x 0, x is 512 − 512 = 0.
  const CCPoint centre = origin.value_or(CCPoint(window.width / 2, window.height / 2));
  const float spanX = window.width / layerScale, spanY = window.height / layerScale;
  return CCPoint(centre.x + (from.x - 0.5f) * spanX + x * unit / graphicsScale,
                 centre.y + (from.y - 0.5f) * spanY + y * unit / graphicsScale);
}

void PlacedSprites::reportUnbound(std::string_view element, const char* why) {
  if (unbound_) unbound_(element, why);
}

// Returns the first row with that name. An unknown name is reported and returns table_.size() as
// not-found; place pushes one Made per row, so that value also equals made_.size().
size_t PlacedSprites::rowOf(std::string_view element) const {
  for (size_t row = 0; row < table_.size(); ++row)
    if (element == table_[row].element) return row;
  reportUnbound(element, "no row of that name");
  return table_.size();
}

size_t PlacedSprites::rowOf(std::string_view element, bool (Shows::*is)() const, const char* kind) const {
  const size_t row = rowOf(element);
  // An unknown row passes through as not-found without a second report. A row of the wrong kind is
  // reported with `kind` and also becomes not-found.
  if (row == table_.size() || (table_[row].shows.*is)()) return row;
  reportUnbound(element, kind);
  return table_.size();
}

CCSprite* PlacedSprites::operator[](std::string_view element) const {
  const size_t row = rowOf(element);
  // Gives the row's node cast to a sprite, or null for an unknown row and for a row that made no
  // node.
  return row < made_.size() ? static_cast<CCSprite*>(made_[row].node) : nullptr;
}

CCLabelTTF* PlacedSprites::label(std::string_view element) const {
  const size_t row = rowOf(element, &Shows::isLabel, "the row is not a label");
  if (row == made_.size()) return nullptr;
  return static_cast<CCLabelTTF*>(made_[row].node);
}

CCPoint PlacedSprites::at(std::string_view element) const {
  const size_t row = rowOf(element);
  // This is the point worked out by place, whereas offset() gives the table's raw design offsets.
  return row < made_.size() ? made_[row].at : CCPointZero;
}

CCPoint PlacedSprites::offset(std::string_view element) const {
  const size_t row = rowOf(element);
  return row < made_.size() ? CCPoint(table_[row].x, table_[row].y) : CCPointZero;
}

int PlacedSprites::z(std::string_view element) const {
  const size_t row = rowOf(element);
  return row < made_.size() ? table_[row].z : 0;
}

void PlacedSprites::put(std::string_view element, CCNode* node) const {
  const size_t row = rowOf(element);
  // A node the screen made itself is put at the row's point, anchor and z. Nothing happens for an
  // unknown row, a row without a sheet or a null node.
  if (row == made_.size() || !made_[row].sheet || !node) return;
  node->setAnchorPoint(table_[row].anchor);
  node->setPosition(made_[row].at);
  made_[row].sheet->addChildZ(node, table_[row].z);
}

void PlacedSprites::keepImages(size_t row, CCNode* item) const {
  item->setPosition(made_[row].at);
  // The margin is in design units, so it is divided by graphicsScale: 160 at scale 2 gives 80.
  if (table_[row].shows.touchMargin != 0)
    static_cast<CCMenuItem*>(item)->setTouchMargin(table_[row].shows.touchMargin / graphicsScale_);
  keepLooseImages(item, made_[row].images);
}

MenuItemSpriteAnimated* PlacedSprites::button(std::string_view element, CCObject* target,
                                              void (CCObject::*action)(CCObject*)) const {
  const size_t row = rowOf(element, &Shows::isButton, "the row is not a button");
  if (row == made_.size()) return nullptr;
  CCNode* const* images = made_[row].images;
  MenuItemSpriteAnimated* item =
      MenuItemSpriteAnimated::createAnimated(images[0], images[1], images[2], action, nullptr, target);
  keepImages(row, item);
  return item;
}

CCMenuItemSpriteBN* PlacedSprites::item(std::string_view element, CCObject* target,
                                        void (CCObject::*action)(CCObject*)) const {
  const size_t row = rowOf(element, &Shows::isItem, "the row is not an item");
  if (row == made_.size()) return nullptr;
  // Items use only the first two images; a frame item without a second name passes null here.
  CCMenuItemSpriteBN* item = CCMenuItemSpriteBN::create(made_[row].images[0], made_[row].images[1], target, action);
  keepImages(row, item);
  return item;
}

// Each row is handled on its own and pushed in table order, so made[i] always belongs to table[i].
PlacedSprites place(std::span<const Placement> table, const PlacementTarget& target) {
  std::vector<PlacedSprites::Made> made;
  made.reserve(table.size());
  for (const Placement& row : table) {
    const CCPoint at = target.pointAt(row.from, row.x, row.y);
    // A sheet index past the given sheets is reported and leaves the row without a sheet. Button
    // rows still gather their images, while other rows make no node.
    const bool sheetGiven = size_t(row.sheet) < target.sheets.size();
    if (!sheetGiven) PlacedSprites::reportUnbound(row.element, "its sheet index is past the sheets given");
    CCNode* sheet = sheetGiven ? target.sheets[size_t(row.sheet)] : nullptr;
    // A given-text row with no text is reported but still made, as a label with an empty string.
    if (row.shows.kind == Kind::kGivenText && !givenTextOf(row, target))
      PlacedSprites::reportUnbound(row.element, "no text given for the row");
    PlacedSprites::Made entry{nullptr, {}, sheet, at};
    if (row.shows.hasItemImages()) {
      buttonImages(row, target, sheet, entry.images);
    } else if (sheet) {
      entry.node = makeNode(row, target, sheet);
    }
    // Only nodes are anchored and placed here. Button images get their position through their item
    // in keepImages.
    if (entry.node) {
      entry.node->setAnchorPoint(row.anchor);
      entry.node->setPosition(at);
    }
    made.push_back(entry);
  }
  return PlacedSprites(table, std::move(made), target.graphicsScale);
}
