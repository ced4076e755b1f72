// A node that draws every sprite below it, at any depth, from one texture
// atlas in one draw call. Its sprites only write their quads into the
// atlas; the atlas order is kept equal to the order in which the tree
// would draw them.
#pragma once

#include <cstdint>

#include "module/framework/nodes/cc_node.h"
#include "module/framework/sprites/cc_texture_protocol.h"

namespace scene2d {

class CCArray;
class CCGLProgram;
class CCSprite;
class CCTextureAtlas;

class CCSpriteBatchNode : public CCNode, public CCTextureProtocol {
 public:
  // The capacity an atlas gets when none is asked for.
  static constexpr uint32_t kDefaultCapacity = 29;

  CCSpriteBatchNode() = default;
  ~CCSpriteBatchNode() override;

  // Of the texture cache's texture of the image; autoreleased, null when
  // it cannot be made.
  static CCSpriteBatchNode* create(const char* path, uint32_t capacity);
  // An atlas of the texture with room for `capacity` quads (29 for 0).
  bool initWithTexture(CCTexture2D* texture, uint32_t capacity);

  // ---- node slots ----
  // Only sprites are added; other nodes are refused with a log line.
  void addChildZTag(CCNode* child, int32_t zOrder, int32_t tag) override;
  void removeChildCleanup(CCNode* child, bool cleanup) override;
  void removeAllChildrenCleanup(bool cleanup) override;
  void reorderChild(CCNode* child, int32_t zOrder) override;
  // The children, then their children, then the atlas indices in drawing
  // order.
  void sortChildren() override;
  // The changed quads rewritten, then every quad in one draw call.
  void draw() override;
  // The batch alone is visited: its sprites are drawn by its draw.
  void renderTree() override;

  // ---- the texture part ----
  void setBlendFunc(const ccBlendFunc& blendFunc) override;
  ccBlendFunc getBlendFunc() const override;
  CCTexture2D* getTexture() const override;
  // A straight-alpha texture blends (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
  void setTexture(CCTexture2D* texture) override;

  // The sprite and its children, recursively, join the batch at the end of
  // the atlas; a full atlas grows to (capacity x 4 + 4) / 3 first.
  void appendChild(CCSprite* sprite);
  // The sprite and its children leave the atlas and the batch.
  void removeSpriteFromAtlas(CCSprite* sprite);
  // Gives the sprite and its children the next atlas indices, the sprite
  // before its first child of z order 0 or more.
  void updateAtlasIndex(CCSprite* sprite, uint32_t* index);
  // Exchanges the descendants at the two indices and their quads; the
  // sprite moved out of `newIndex` gets `oldIndex`.
  void swap(uint32_t oldIndex, uint32_t newIndex);
  void setReorderChildDirty() { setChildrenUnsorted(true); }

  CCTextureAtlas* getTextureAtlas() const { return textureAtlas_; }
  // An opaque texture drawn by the built-in program: a quad of opaque
  // colours covers what lies below it.
  bool texelsOpaque(const CCGLProgram* program) const;

 private:
  friend struct CCSpriteBatchNodeTestAccess;
  // The texture and every quad's colours opaque, drawn by the built-in
  // program: the batch covers what lies below it.
  bool quadsOpaque(const CCGLProgram* program) const;

  CCTextureAtlas* textureAtlas_ = nullptr;
  ccBlendFunc blendFunc_{};
  CCArray* descendants_ = nullptr;
};

}  // namespace scene2d
