#include "module/game/screens/placement.h"

#include "module/framework/base/cc_point.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/text/cc_label_ttf.h"
#include "module/game/screens/localization.h"
#include "module/game/screens/screen_assets.h"

using namespace scene2d;

namespace {

// The row's node, added to its sheet (or its stand-in elsewhere); null when
// it cannot be made.
CCSprite* makeNode(const Placement& row, const PlacementTarget& target, CCNode* sheet) {
  switch (row.shown) {
    case Shown::kFrame: {
      const std::string frame = row.frame + target.suffix + ".png";
      if (target.elsewhere) return batchFrameSprite(frame, sheet, target.elsewhere, row.z);
      CCSprite* sprite = screenFrameSprite(frame);
      if (sprite) sheet->addChildZ(sprite, row.z);
      return sprite;
    }
    case Shown::kImage:
    case Shown::kSetImage: {
      CCSprite* sprite = screenSprite(row.shown == Shown::kImage ? row.frame : row.frame + target.suffix + ".png");
      if (sprite) sheet->addChildZ(sprite, row.z);
      return sprite;
    }
    case Shown::kLabel:
    case Shown::kText: {
      const std::string text = row.shown == Shown::kLabel ? Localization::instance()->getString(row.frame) : row.frame;
      CCLabelTTF* label = screenLabel(text, row.textSize);
      if (!label) return nullptr;
      label->setScale(1 / target.graphicsScale);
      sheet->addChildZ(label, row.z);
      return label;
    }
    case Shown::kSpot:
      break;
  }
  return nullptr;
}

}  // namespace

CCPoint PlacementTarget::pointAt(CCPoint from, float x, float y) const {
  const CCPoint centre = origin.value_or(CCPoint(window.width / 2, window.height / 2));
  const float spanX = window.width / layerScale, spanY = window.height / layerScale;
  return CCPoint(centre.x + (from.x - 0.5f) * spanX + x * unit / graphicsScale,
                 centre.y + (from.y - 0.5f) * spanY + y * unit / graphicsScale);
}

size_t PlacedSprites::rowOf(std::string_view element) const {
  for (size_t row = 0; row < table_.size(); ++row)
    if (element == table_[row].element) return row;
  return table_.size();
}

CCSprite* PlacedSprites::operator[](std::string_view element) const {
  const size_t row = rowOf(element);
  return row < made_.size() ? made_[row].node : nullptr;
}

CCLabelTTF* PlacedSprites::label(std::string_view element) const {
  const size_t row = rowOf(element);
  if (row == made_.size()) return nullptr;
  const Shown shown = table_[row].shown;
  return shown == Shown::kLabel || shown == Shown::kText ? static_cast<CCLabelTTF*>(made_[row].node) : nullptr;
}

CCPoint PlacedSprites::at(std::string_view element) const {
  const size_t row = rowOf(element);
  return row < made_.size() ? made_[row].at : CCPointZero;
}

void PlacedSprites::put(std::string_view element, CCNode* node) const {
  const size_t row = rowOf(element);
  if (row == made_.size() || !made_[row].sheet || !node) return;
  node->setAnchorPoint(table_[row].anchor);
  node->setPosition(made_[row].at);
  made_[row].sheet->addChildZ(node, table_[row].z);
}

PlacedSprites place(std::span<const Placement> table, const PlacementTarget& target) {
  std::vector<PlacedSprites::Made> made;
  made.reserve(table.size());
  for (const Placement& row : table) {
    const CCPoint at = target.pointAt(row.from, row.x, row.y);
    CCNode* sheet = size_t(row.sheet) < target.sheets.size() ? target.sheets[size_t(row.sheet)] : nullptr;
    CCSprite* node = sheet ? makeNode(row, target, sheet) : nullptr;
    if (node) {
      node->setAnchorPoint(row.anchor);
      node->setPosition(at);
    }
    made.push_back({node, sheet, at});
  }
  return PlacedSprites(table, std::move(made));
}
