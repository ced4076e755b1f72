/*
 * create makes an autoreleased overlay and adds it to its parent at z order 101. addFigure takes
 * ownership of a figure and makes a quad's fill sprite a child of the overlay. draw runs the
 * figures in the order they were added.
 */
#include "module/game/world/debug/technical_layer.h"

#include "module/framework/sprites/cc_sprite.h"
#include "module/game/world/debug/figure_quad.h"

TechnicalLayer* TechnicalLayer::create(scene2d::CCNode* parent) {
  auto* layer = new TechnicalLayer;
  layer->init();
  // The autorelease is balanced by the retain the parent takes in addChildZ, so the parent keeps
  // the overlay alive.
  layer->autorelease();
  parent->addChildZ(layer, 101);
  return layer;
}

void TechnicalLayer::addFigure(Figure* figure) {
  // The kind is checked before the static_cast, so only quads are treated as Figure_quad. A quad
  // without a sprite adds no child.
  if (figure->figureKind == kFigureQuad)
    if (scene2d::CCSprite* sprite = static_cast<Figure_quad*>(figure)->sprite()) addChild(sprite);
  figures_.emplace_back(figure);
}

void TechnicalLayer::draw() {
  for (const auto& figure : figures_) figure->draw();
}
