// A node that draws one textured quad: a rectangle of a texture, perhaps
// stored rotated or trimmed in a sprite sheet, with flips, a colour and an
// opacity. On its own it draws itself with one draw call; in a batch node
// it only writes its quad into the batch's atlas when something changed,
// and the batch draws all its sprites at once.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_color.h"
#include "module/framework/base/cc_rect.h"
#include "module/framework/nodes/cc_node.h"
#include "module/framework/nodes/cc_rgba_protocol.h"
#include "module/framework/sprites/cc_texture_protocol.h"
#include "module/framework/textures/textured_quad.h"

namespace scene2d {

class CCSpriteBatchNode;
class CCSpriteFrame;
class CCTextureAtlas;

// The atlas index of a sprite that is not placed in an atlas.
constexpr uint32_t kCCSpriteIndexNotInitialized = 0xFFFFFFFF;

class CCSprite : public CCNode, public CCTextureProtocol, public CCRGBAProtocol {
 public:
  CCSprite() = default;
  // Releases the texture.
  ~CCSprite() override;

  // Each an autoreleased sprite, or null when it cannot be made.
  static CCSprite* create(const char* path);
  static CCSprite* createWithTexture(CCTexture2D* texture);
  static CCSprite* createWithFrame(CCSpriteFrame* frame);
  static CCSprite* createWithFrameName(const char* name);

  // ---- node slots: in a batch, a change marks the quad to be rewritten ----
  void setDepthZ(float depthZ) override;
  void setScaleX(float scaleX) override;
  void setScaleY(float scaleY) override;
  void setScale(float scale) override;
  void setPosition(const CCPoint& position) override;
  void setSkewX(float degrees) override;
  void setSkewY(float degrees) override;
  void setAnchorPoint(const CCPoint& anchor) override;
  void setVisible(bool visible) override;
  void setRotation(float degrees) override;
  void setRotationX(float degrees) override;
  void setRotationY(float degrees) override;
  // In a batch the child, a sprite, joins the batch too; other nodes are
  // refused there.
  void addChildZTag(CCNode* child, int32_t zOrder, int32_t tag) override;
  void removeChildCleanup(CCNode* child, bool cleanup) override;
  void removeAllChildrenCleanup(bool cleanup) override;
  void reorderChild(CCNode* child, int32_t zOrder) override;
  // In a batch the children sort their own children too.
  void sortChildren() override;
  // The sprite's own draw call; a batch draws the sprites it holds.
  void draw() override;
  // An opaque texture, opaque quad colours and the built-in program: what
  // the sprite draws covers what lies below it.
  bool drawsOpaque() const;
  // In a batch: the quad in the batch's space, written into the atlas when
  // it changed; then the children's turn.
  void updateBatchTransform() override;

  // ---- slots 86-108 ----
  // No texture, an empty rectangle.
  virtual bool init();
  // Every default, the texture and the rectangle (its size the content
  // size). True.
  virtual bool initWithTextureRectRotated(CCTexture2D* texture, const CCRect& rect, bool rotated);
  virtual bool initWithTextureRect(CCTexture2D* texture, const CCRect& rect);
  // The whole texture.
  virtual bool initWithTexture(CCTexture2D* texture);
  // False for no frame.
  virtual bool initWithFrame(CCSpriteFrame* frame);
  virtual bool initWithFrameName(const char* name);
  // False when the texture cannot be loaded.
  virtual bool initWithFileRect(const char* path, const CCRect& rect);
  virtual bool initWithFile(const char* path);
  virtual CCSpriteBatchNode* getBatchNode() const;
  // Joins (the batch's atlas) or leaves a batch; on leaving the quad is
  // placed for its own drawing again.
  virtual void setBatchNode(CCSpriteBatchNode* batchNode);
  // The rectangle (points), stored rotated or not, inside an untrimmed
  // content size.
  virtual void setTextureRectRotated(const CCRect& rect, bool rotated, const CCSize& untrimmedSize);
  virtual void setTextureRect(const CCRect& rect);
  virtual void setVertexRect(const CCRect& rect);
  // The frame's texture, rectangle, rotation, offset and untrimmed size.
  // Nothing for no frame.
  virtual void setDisplayFrame(CCSpriteFrame* frame);
  virtual bool isFrameDisplayed(CCSpriteFrame* frame) const;
  // A new autoreleased frame of what the sprite shows.
  virtual CCSpriteFrame* displayFrame() const;
  // Frame `index` of the named animation of the animation cache; nothing
  // when there is none.
  virtual void setDisplayFrameFromAnimation(const char* animationName, uint32_t index);
  virtual bool isDirty() const;
  virtual void setDirty(bool dirty);
  virtual void setTextureCoords(const CCRect& rect);
  // Premultiplied textures blend (ONE, ONE_MINUS_SRC_ALPHA) with the
  // opacity in the colour; others (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
  virtual void updateBlendFunc();
  virtual void setReorderChildDirtyRecursively();
  virtual void setDirtyRecursively(bool dirty);

  // ---- the texture part ----
  void setBlendFunc(const ccBlendFunc& blendFunc) override;
  ccBlendFunc getBlendFunc() const override;
  CCTexture2D* getTexture() const override;
  // Ignored in a batch and for the texture held.
  void setTexture(CCTexture2D* texture) override;

  // ---- the colour part ----
  void setColor(const ccColor3B& color) override;
  // The colour as set while the opacity modifies it, else the displayed one.
  ccColor3B getColor() const override;
  uint8_t getOpacity() const override;
  void setOpacity(uint8_t opacity) override;
  // Stores the flag only.
  void setOpacityModifyRGB(bool modify) override;
  bool isOpacityModifyRGB() const override;

  // ---- the rest ----
  void setFlipX(bool flipX);
  void setFlipY(bool flipY);
  bool isFlipX() const { return flipX_; }
  bool isFlipY() const { return flipY_; }
  bool isTextureRectRotated() const { return rectRotated_; }
  const TexturedQuad& getQuad() const { return quad_; }
  uint32_t getAtlasIndex() const { return atlasIndex_; }
  void setAtlasIndex(uint32_t index) { atlasIndex_ = index; }
  CCTextureAtlas* getTextureAtlas() const { return textureAtlas_; }
  const CCAffineTransform& getTransformToBatch() const { return transformToBatch_; }
  const ccColor3B& getDisplayedColor() const { return displayedColor_; }

 private:
  friend struct CCSpriteTestAccess;
  // The four colours of the quad; written into the atlas at once in a batch.
  void updateColor();
  // After a change of the node's transform or visibility in a batch.
  void markTransformDirty();
  // The quad's corners for the sprite's own drawing: the rectangle at the
  // offset position.
  void placeQuadAtOffset();

  CCTextureAtlas* textureAtlas_ = nullptr;  // the batch's, not retained
  uint32_t atlasIndex_ = kCCSpriteIndexNotInitialized;
  CCSpriteBatchNode* batchNode_ = nullptr;  // not retained
  bool dirty_ = false;
  bool recursiveDirty_ = false;
  bool hasChildren_ = false;
  bool shouldBeHidden_ = false;
  CCAffineTransform transformToBatch_ = CCAffineTransformIdentity;
  ccBlendFunc blendFunc_{};
  CCTexture2D* texture_ = nullptr;
  CCRect rect_;
  bool rectRotated_ = false;
  CCPoint offsetPosition_;
  CCPoint unflippedOffsetPositionFromCenter_;
  TexturedQuad quad_{};
  ccColor3B colorUnmodified_ = ccWHITE;
  bool opacityModifyRGB_ = true;
  bool flipX_ = false;
  bool flipY_ = false;
  uint8_t opacity_ = 255;
  ccColor3B displayedColor_ = ccWHITE;
};

}  // namespace scene2d
