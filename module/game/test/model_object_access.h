// What tests read of ModelObject beyond its public face.
#pragma once

#include "module/game/body/model_object.h"

struct ModelObjectTestAccess {
  static const NodeList& plainNodes(const ModelObject& self) { return self.plainNodes_; }
  static const NodeList& macroNodes(const ModelObject& self) { return self.macroNodes_; }
  static const NodeList& comNodes(const ModelObject& self) { return self.comNodes_; }
  static const EdgeList& muscles(const ModelObject& self) { return self.muscles_; }
  // The sprites of capsule i: start cap, bar, end cap (null past the table
  // or without a skin).
  static const std::array<scene2d::CCSprite*, 3>& skinSprites(const ModelObject& self, size_t i) { return self.skin_[i]; }
  static scene2d::CCSpriteBatchNode* circleBatch(const ModelObject& self) { return self.circleBatch_; }
  static scene2d::CCSpriteBatchNode* rectangleBatch(const ModelObject& self) { return self.rectangleBatch_; }
  static drawTriangleLayer* triangleLayer(const ModelObject& self) { return self.triangleLayer_; }
};
