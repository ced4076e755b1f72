#include "module/game/screens/placement.h"

#include "module/framework/base/cc_point.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/game/screens/screen_assets.h"

using namespace scene2d;

CCSprite* PlacedSprites::operator[](std::string_view element) const {
  for (size_t i = 0; i < table_.size(); ++i)
    if (element == table_[i].element) return sprites_[i];
  return nullptr;
}

PlacedSprites place(std::span<const Placement> table, const PlacementTarget& target) {
  const CCPoint origin = target.origin.value_or(CCPoint(target.window.width / 2, target.window.height / 2));
  std::vector<CCSprite*> sprites;
  sprites.reserve(table.size());
  for (const Placement& row : table) {
    CCNode* sheet = target.sheets[size_t(row.sheet)];
    if (!sheet) {
      sprites.push_back(nullptr);
      continue;
    }
    const std::string frame = row.frame + target.suffix + ".png";
    CCSprite* sprite =
        target.elsewhere ? batchFrameSprite(frame, sheet, target.elsewhere, row.z) : screenFrameSprite(frame);
    if (sprite) {
      sprite->setPosition(CCPoint(origin.x + row.x / target.graphicsScale, origin.y + row.y / target.graphicsScale));
      if (!target.elsewhere) sheet->addChildZ(sprite, row.z);
    }
    sprites.push_back(sprite);
  }
  return PlacedSprites(table, std::move(sprites));
}
