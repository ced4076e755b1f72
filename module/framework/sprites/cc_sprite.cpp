/*
 * Implements a textured sprite that keeps one quad of four corners with positions, texture
 * coordinates and colours. On its own, it places the quad in local space at its frame offset and
 * draws it itself with the position-texture-colour program. Inside a sprite batch node it skips
 * its own draw. Instead, when marked dirty, it writes its batch-space transform into the quad and
 * copies the quad into the batch's texture atlas at its atlas index. Transform setters, texture
 * rectangles, frames, flips and colours all end in changes to that quad.
 */
#include "module/framework/sprites/cc_sprite.h"

#include <utility>

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/sprites/cc_animation.h"
#include "module/framework/sprites/cc_animation_cache.h"
#include "module/framework/sprites/cc_animation_frame.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_content_scale.h"
#include "module/framework/gl/cc_builtin_shaders.h"
#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_program.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_draw_occlusion.h"
#include "module/framework/gl/cc_opaque_draw.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/sprites/cc_sprite_frame.h"
#include "module/framework/sprites/cc_sprite_frame_cache.h"
#include "module/framework/sprites/sprite_blend.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/cc_texture_atlas.h"
#include "module/framework/textures/cc_texture_cache.h"

namespace scene2d {
namespace {

using namespace qkgl;

// A sprite made by `init`, autoreleased; null (and deleted) when it failed.
template <class Init>
CCSprite* made(Init init) {
  auto* sprite = new CCSprite;
  if (!init(sprite)) {
    sprite->release();
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

void placeVertex(TexturedVertex& vertex, float x, float y, float z) { vertex.position = {x, y, z}; }

void setTexCoords(TexturedVertex& vertex, float u, float v) { vertex.texCoords = {u, v}; }

// The child as the sprite it must be inside a batch; logs a refusal for
// any other node.
CCSprite* batchedSpriteOf(CCNode* child, const char* where) {
  auto* sprite = dynamic_cast<CCSprite*>(child);
  // A null child yields null without a log.
  if (!sprite && child) ccLog("%s: only sprites join a sprite batch; the child is not added", where);
  return sprite;
}

}  // namespace

CCSprite::~CCSprite() {
  if (texture_) texture_->release();
}

// ---- creation ----

CCSprite* CCSprite::create(const char* path) {
  return made([&](CCSprite* s) { return s->initWithFile(path); });
}

CCSprite* CCSprite::createWithTexture(CCTexture2D* texture) {
  return made([&](CCSprite* s) { return s->initWithTexture(texture); });
}

CCSprite* CCSprite::createWithFrame(CCSpriteFrame* frame) {
  return made([&](CCSprite* s) { return s->initWithFrame(frame); });
}

CCSprite* CCSprite::createWithFrameName(const char* name) {
  return made([&](CCSprite* s) { return s->initWithFrameName(name); });
}

// ---- initialisers ----

bool CCSprite::init() { return initWithTextureRect(nullptr, CCRectZero); }

bool CCSprite::initWithTextureRectRotated(CCTexture2D* texture, const CCRect& rect, bool rotated) {
  // The batch node is cleared first for two reasons. setTexture ignores textures while in a batch,
  // and setTextureRectRotated would only mark the sprite dirty instead of placing the quad.
  batchNode_ = nullptr;
  setShaderProgram(CCShaderCache::shared()->findProgram(kCCShaderPositionTextureColor));
  recursiveDirty_ = false;
  setDirty(false);
  opacityModifyRGB_ = true;
  opacity_ = 255;
  colorUnmodified_ = displayedColor_ = ccWHITE;
  blendFunc_ = kPremultipliedBlend;
  flipX_ = flipY_ = false;
  setAnchorPoint(CCPoint(0.5f, 0.5f));
  offsetPosition_ = CCPointZero;
  hasChildren_ = false;
  quad_ = TexturedQuad{};
  // All corners start opaque white, matching the opacity of 255 and the white colour set above.
  for (TexturedVertex* corner : {&quad_.tl, &quad_.bl, &quad_.tr, &quad_.br}) corner->color = {255, 255, 255, 255};
  setTexture(texture);
  // The content size is the rectangle's own size, so an untrimmed sprite has no offset.
  setTextureRectRotated(rect, rotated, rect.size);
  setBatchNode(nullptr);
  return true;
}

bool CCSprite::initWithTextureRect(CCTexture2D* texture, const CCRect& rect) {
  return initWithTextureRectRotated(texture, rect, false);
}

bool CCSprite::initWithTexture(CCTexture2D* texture) {
  const CCSize size = texture ? texture->getContentSize() : CCSizeZero;
  return initWithTextureRect(texture, CCRect(0, 0, size.width, size.height));
}

bool CCSprite::initWithFrame(CCSpriteFrame* frame) {
  if (!frame) return false;
  // The frame's texture and rectangle come first. setDisplayFrame then applies its offset,
  // rotation and original size. The result of the init is returned whatever the frame does
  // afterwards.
  const bool made = initWithTextureRect(frame->getTexture(), frame->getRect());
  setDisplayFrame(frame);
  return made;
}

bool CCSprite::initWithFrameName(const char* name) {
  return initWithFrame(CCSpriteFrameCache::shared()->frameByName(name));
}

bool CCSprite::initWithFileRect(const char* path, const CCRect& rect) {
  CCTexture2D* texture = CCTextureCache::shared()->addImage(path);
  // With no texture the init is skipped and false is returned, which made() turns into a null
  // sprite.
  return texture && initWithTextureRect(texture, rect);
}

bool CCSprite::initWithFile(const char* path) {
  CCTexture2D* texture = CCTextureCache::shared()->addImage(path);
  return texture && initWithTexture(texture);
}

// ---- node slots ----

void CCSprite::markTransformDirty() {
  // Only batched sprites track dirty marks. A sprite already marked recursively dirty stops here,
  // so repeated setters do no repeated work on its subtree.
  if (!batchNode_ || recursiveDirty_) return;
  recursiveDirty_ = true;
  setDirty(true);
  if (hasChildren_) {
    for (CCObject* child : *getChildren())
      if (auto* sprite = dynamic_cast<CCSprite*>(child)) sprite->setDirtyRecursively(true);
  }
}

// Each transform setter below updates the node and then marks the sprite and its sprite children
// for a new batch transform.
void CCSprite::setDepthZ(float depthZ) {
  CCNode::setDepthZ(depthZ);
  markTransformDirty();
}

void CCSprite::setScaleX(float scaleX) {
  CCNode::setScaleX(scaleX);
  markTransformDirty();
}

void CCSprite::setScaleY(float scaleY) {
  CCNode::setScaleY(scaleY);
  markTransformDirty();
}

void CCSprite::setScale(float scale) {
  CCNode::setScale(scale);
  markTransformDirty();
}

void CCSprite::setPosition(const CCPoint& position) {
  CCNode::setPosition(position);
  markTransformDirty();
}

void CCSprite::setSkewX(float degrees) {
  CCNode::setSkewX(degrees);
  markTransformDirty();
}

void CCSprite::setSkewY(float degrees) {
  CCNode::setSkewY(degrees);
  markTransformDirty();
}

void CCSprite::setAnchorPoint(const CCPoint& anchor) {
  CCNode::setAnchorPoint(anchor);
  markTransformDirty();
}

void CCSprite::setVisible(bool visible) {
  CCNode::setVisible(visible);
  markTransformDirty();
}

void CCSprite::setRotation(float degrees) {
  CCNode::setRotation(degrees);
  markTransformDirty();
}

void CCSprite::setRotationX(float degrees) {
  CCNode::setRotationX(degrees);
  markTransformDirty();
}

void CCSprite::setRotationY(float degrees) {
  CCNode::setRotationY(degrees);
  markTransformDirty();
}

void CCSprite::addChildZTag(CCNode* child, int32_t zOrder, int32_t tag) {
  if (!child) return;
  if (batchNode_) {
    // Inside a batch a non-sprite child is refused outright. A sprite child is also appended to
    // the batch so it becomes part of the batch's drawing.
    CCSprite* sprite = batchedSpriteOf(child, "CCSprite::addChildZTag");
    if (!sprite) return;
    batchNode_->appendChild(sprite);
    // Marks the children unsorted up the chain of sprite parents unless the children are already
    // unsorted.
    if (!areChildrenUnsorted()) setReorderChildDirtyRecursively();
  }
  CCNode::addChildZTag(child, zOrder, tag);
  hasChildren_ = true;
}

void CCSprite::removeChildCleanup(CCNode* child, bool cleanup) {
  // Only this sprite's own children are removed; any other node is ignored.
  if (!child || child->getParent() != this) return;
  if (batchNode_)
    if (auto* sprite = dynamic_cast<CCSprite*>(child)) batchNode_->removeSpriteFromAtlas(sprite);
  CCNode::removeChildCleanup(child, cleanup);
}

void CCSprite::removeAllChildrenCleanup(bool cleanup) {
  if (batchNode_ && getChildren()) {
    for (CCObject* child : *getChildren())
      if (auto* sprite = dynamic_cast<CCSprite*>(child)) batchNode_->removeSpriteFromAtlas(sprite);
  }
  CCNode::removeAllChildrenCleanup(cleanup);
  hasChildren_ = false;
}

void CCSprite::reorderChild(CCNode* child, int32_t zOrder) {
  // An unchanged z order needs neither a reorder nor dirty marks.
  if (!child || zOrder == child->getZOrder()) return;
  if (batchNode_ && !areChildrenUnsorted()) {
    setReorderChildDirtyRecursively();
    batchNode_->setReorderChildDirty();
  }
  CCNode::reorderChild(child, zOrder);
}

void CCSprite::sortChildren() {
  // Sorting happens only when children are marked unsorted. Inside a batch each child then sorts
  // its own children as well.
  if (!areChildrenUnsorted()) return;
  CCNode::sortChildren();
  if (batchNode_ && getChildren()) {
    for (CCObject* child : *getChildren()) static_cast<CCNode*>(child)->sortChildren();
  }
}

bool CCSprite::drawsOpaque() const {
  // Opaque only with an opaque texture, opaque corner colours and the built-in
  // position-texture-colour program. Any custom program counts as possibly transparent.
  return texture_ && texture_->isOpaque() && ccQuadColoursOpaque(quad_) &&
         ccIsBuiltinProgram(getShaderProgram(), kCCShaderPositionTextureColor);
}

void CCSprite::draw() {
  // A batch draws the sprites it holds.
  if (batchNode_) return;
  CCGLProgram* program = getShaderProgram();
  if (!program) return;  // never initialised: nothing to draw with
  // Drawn over whole later in the frame: nothing of it would show.
  const ccDrawOcclusion* occlusion =
      ccOcclusionOf(this, {&quad_, sizeof quad_, drawsOpaque() && ccBlendReplaces(blendFunc_)});
  if (occlusion && occlusion->hidden) return;
  program->use();
  program->setBuiltinUniforms();
  // The node's GL state flags have no counterpart in the state cache; no
  // node sets any.
  const ccBlendFunc blend = ccBlendForSource(blendFunc_, drawsOpaque());
  ccGLBlendFunc(blend.src, blend.dst);
  ccGLBindTexture2D(texture_ ? texture_->glName() : 0);
  ccGLSetVertexAttribs(kCCVertexAttribFlagPosColorTex);
  // The attribute pointers point straight into quad_ in client memory, so quad_ is read by GL when
  // glDrawArrays runs below.
  const auto* base = reinterpret_cast<const char*>(&quad_);
  glVertexAttribPointer(kCCVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(TexturedVertex),
                        base + offsetof(TexturedVertex, position));
  glVertexAttribPointer(kCCVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(TexturedVertex),
                        base + offsetof(TexturedVertex, texCoords));
  glVertexAttribPointer(kCCVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TexturedVertex),
                        base + offsetof(TexturedVertex, color));
  ccDrawInCrop(occlusion, [] {
    // Four vertices drawn as a triangle strip form the two triangles of the quad.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++ccDrawCallCounter;
  });
}

void CCSprite::updateBatchTransform() {
  if (dirty_) {
    CCNode* parent = getParent();
    // A sprite with no parent, or directly under the batch, uses its local transform alone. Under
    // another sprite it is combined with that sprite's transformToBatch_ as last computed.
    const bool parentIsBatch = !parent || parent == static_cast<CCNode*>(batchNode_);
    const auto* parentSprite = parentIsBatch ? nullptr : dynamic_cast<const CCSprite*>(parent);
    // Hidden sprites, and sprites under a hidden sprite, collapse all corners to the origin rather
    // than leaving the atlas.
    if (!isVisible() || (parentSprite && parentSprite->shouldBeHidden_)) {
      // A degenerate quad: nothing of it is drawn.
      for (TexturedVertex* corner : {&quad_.tl, &quad_.bl, &quad_.tr, &quad_.br}) corner->position = {0, 0, 0};
      shouldBeHidden_ = true;
    } else {
      shouldBeHidden_ = false;
      transformToBatch_ = parentSprite ? ccAffineConcat(localToParentTransform(), parentSprite->transformToBatch_)
                                       : localToParentTransform();
      const CCAffineTransform& t = transformToBatch_;
      const float x1 = offsetPosition_.x, y1 = offsetPosition_.y;
      const float x2 = x1 + rect_.size.width, y2 = y1 + rect_.size.height;
      const float z = getDepthZ();
      // Applies the affine transform to a local point. With an identity transform and a zero
      // offset, a 10 by 20 rectangle gives bl (0,0), br (10,0), tl (0,20) and tr (10,20), all at
      // depth z.
      const auto place = [&](TexturedVertex& vertex, float u, float v) {
        placeVertex(vertex, u * t.a + v * t.c + t.tx, u * t.b + v * t.d + t.ty, z);
      };
      place(quad_.bl, x1, y1);
      place(quad_.br, x2, y1);
      place(quad_.tl, x1, y2);
      place(quad_.tr, x2, y2);
    }
    // The atlas is written even for a hidden sprite, so the collapsed quad replaces the visible
    // one.
    if (textureAtlas_) textureAtlas_->updateQuad(quad_, atlasIndex_);
    recursiveDirty_ = false;
    setDirty(false);
  }
  // The node's own batch pass runs whether or not this sprite was dirty.
  CCNode::updateBatchTransform();
}

// ---- batch membership and dirty marks ----

CCSpriteBatchNode* CCSprite::getBatchNode() const { return batchNode_; }

void CCSprite::setBatchNode(CCSpriteBatchNode* batchNode) {
  batchNode_ = batchNode;
  if (batchNode) {
    // Joining starts from the identity transform and takes the batch's atlas. The atlas index is
    // not set here.
    transformToBatch_ = CCAffineTransformIdentity;
    textureAtlas_ = batchNode->getTextureAtlas();
  } else {
    // Leaving resets the atlas index and the dirty marks. It also places the quad back in local
    // space, since batch transforms no longer reach it.
    textureAtlas_ = nullptr;
    recursiveDirty_ = false;
    atlasIndex_ = kCCSpriteIndexNotInitialized;
    setDirty(false);
    placeQuadAtOffset();
  }
}

bool CCSprite::isDirty() const { return dirty_; }

void CCSprite::setDirty(bool dirty) { dirty_ = dirty; }

void CCSprite::setDirtyRecursively(bool dirty) {
  recursiveDirty_ = dirty;
  setDirty(dirty);
  // Children are always marked dirty, whatever value this sprite was given.
  if (hasChildren_) {
    for (CCObject* child : *getChildren())
      if (auto* sprite = dynamic_cast<CCSprite*>(child)) sprite->setDirtyRecursively(true);
  }
}

void CCSprite::setReorderChildDirtyRecursively() {
  // Stops at a subtree already marked unsorted. Otherwise it marks each sprite ancestor up to the
  // batch node in the same way.
  if (areChildrenUnsorted()) return;
  setChildrenUnsorted(true);
  for (CCNode* node = getParent(); node && node != static_cast<CCNode*>(batchNode_); node = node->getParent())
    if (auto* sprite = dynamic_cast<CCSprite*>(node)) sprite->setReorderChildDirtyRecursively();
}

// ---- texture, rectangle and frames ----

void CCSprite::placeQuadAtOffset() {
  const float x1 = offsetPosition_.x, y1 = offsetPosition_.y;
  const float x2 = x1 + rect_.size.width, y2 = y1 + rect_.size.height;
  placeVertex(quad_.bl, x1, y1, 0);
  placeVertex(quad_.br, x2, y1, 0);
  placeVertex(quad_.tl, x1, y2, 0);
  placeVertex(quad_.tr, x2, y2, 0);
}

void CCSprite::setTextureRect(const CCRect& rect) { setTextureRectRotated(rect, false, rect.size); }

void CCSprite::setTextureRectRotated(const CCRect& rect, bool rotated, const CCSize& untrimmedSize) {
  rectRotated_ = rotated;
  // The content size takes the untrimmed size while rect_ takes the trimmed rectangle, and the
  // offset below centres the trimmed part inside the content.
  setContentSize(untrimmedSize);
  setVertexRect(rect);
  setTextureCoords(rect);

  CCPoint relativeOffset = unflippedOffsetPositionFromCenter_;
  if (flipX_) relativeOffset.x = -relativeOffset.x;
  if (flipY_) relativeOffset.y = -relativeOffset.y;
  const CCSize& content = getContentSize();
  // Example: untrimmed 100 by 80, rectangle 60 by 40 and frame offset (5,-3) give an offset
  // position of (25,17). With flipX the x becomes -5 + 20 = 15.
  offsetPosition_ = CCPoint(relativeOffset.x + (content.width - rect_.size.width) / 2,
                            relativeOffset.y + (content.height - rect_.size.height) / 2);
  // In a batch the quad is rebuilt later by updateBatchTransform; on its own the sprite places it
  // now.
  if (batchNode_) {
    setDirty(true);
  } else {
    placeQuadAtOffset();
  }
}

void CCSprite::setVertexRect(const CCRect& rect) { rect_ = rect; }

void CCSprite::setTextureCoords(const CCRect& rect) {
  // In a batch the atlas texture is used, because setTexture refuses changes there. Without a
  // texture, the coordinates stay as they were.
  const CCTexture2D* texture = batchNode_ ? textureAtlas_->texture() : texture_;
  if (!texture) return;
  // Rectangles are in points, so scaling gives pixels, which are divided by the texture's pixel
  // size. With a scale of 2, an x of 16 and a width of 32 on a 256-pixel-wide texture, u runs from
  // 32/256 = 0.125 to 96/256 = 0.375.
  const float scale = ccContentScaleFactor();
  const float x = rect.origin.x * scale, y = rect.origin.y * scale;
  const float width = rect.size.width * scale, height = rect.size.height * scale;
  const auto W = float(texture->widthInPixels()), H = float(texture->heightInPixels());

  if (rectRotated_) {
    // Stored turned a quarter: the rectangle's width runs down the texture.
    float left = x / W, right = (x + height) / W, top = y / H, bottom = (y + width) / H;
    if (flipX_) std::swap(top, bottom);
    if (flipY_) std::swap(left, right);
    setTexCoords(quad_.bl, left, top);
    setTexCoords(quad_.br, left, bottom);
    setTexCoords(quad_.tl, right, top);
    setTexCoords(quad_.tr, right, bottom);
  } else {
    float left = x / W, right = (x + width) / W, top = y / H, bottom = (y + height) / H;
    if (flipX_) std::swap(left, right);
    if (flipY_) std::swap(top, bottom);
    setTexCoords(quad_.bl, left, bottom);
    setTexCoords(quad_.br, right, bottom);
    setTexCoords(quad_.tl, left, top);
    setTexCoords(quad_.tr, right, top);
  }
}

void CCSprite::setDisplayFrame(CCSpriteFrame* frame) {
  if (!frame) return;
  unflippedOffsetPositionFromCenter_ = frame->getOffset();
  CCTexture2D* texture = frame->getTexture();
  // The texture is only set when it differs, and setTexture also refreshes the blend function and
  // the opacity-modifies-colour flag.
  if (texture != texture_) setTexture(texture);
  rectRotated_ = frame->isRotated();
  setTextureRectRotated(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool CCSprite::isFrameDisplayed(CCSpriteFrame* frame) const {
  if (!frame) return false;
  const CCTexture2D* texture = frame->getTexture();
  const GLuint frameName = texture ? texture->glName() : 0;
  const GLuint ownName = texture_ ? texture_->glName() : 0;
  // Frames match on the rectangle, the GL texture name and the offset. Two distinct frame objects
  // for the same region therefore compare equal.
  return frame->getRect().equals(rect_) && frameName == ownName &&
         frame->getOffset().equals(unflippedOffsetPositionFromCenter_);
}

CCSpriteFrame* CCSprite::displayFrame() const {
  // The point-space rectangle, offset and content size are scaled back to pixels for the new
  // frame.
  const float scale = ccContentScaleFactor();
  const CCSize& content = getContentSize();
  return CCSpriteFrame::makeWithTexturePixels(
      texture_,
      CCRect(rect_.origin.x * scale, rect_.origin.y * scale, rect_.size.width * scale, rect_.size.height * scale),
      rectRotated_, CCPoint(unflippedOffsetPositionFromCenter_.x * scale, unflippedOffsetPositionFromCenter_.y * scale),
      CCSize(content.width * scale, content.height * scale));
}

void CCSprite::setDisplayFrameFromAnimation(const char* animationName, uint32_t index) {
  const CCAnimation* animation = CCAnimationCache::shared()->findAnimation(animationName);
  // findAnimation yields null for a name the cache lacks, and the call then does nothing.
  if (!animation) return;
  // A null entry at the index leaves the display frame unchanged.
  if (const auto* frame = static_cast<const CCAnimationFrame*>(animation->getFrames()->objectAtIndex(index)))
    setDisplayFrame(frame->getSpriteFrame());
}

void CCSprite::setFlipX(bool flipX) {
  if (flipX == flipX_) return;
  flipX_ = flipX;
  // Reapplying the current rectangle and content size recomputes the texture coordinates and the
  // offset with the new flip.
  setTextureRectRotated(rect_, rectRotated_, getContentSize());
}

void CCSprite::setFlipY(bool flipY) {
  if (flipY == flipY_) return;
  flipY_ = flipY;
  setTextureRectRotated(rect_, rectRotated_, getContentSize());
}

// ---- the texture part ----

void CCSprite::setBlendFunc(const ccBlendFunc& blendFunc) { blendFunc_ = blendFunc; }

ccBlendFunc CCSprite::getBlendFunc() const { return blendFunc_; }

CCTexture2D* CCSprite::getTexture() const { return texture_; }

void CCSprite::setTexture(CCTexture2D* texture) {
  // Inside a batch the texture is never changed. Setting the same texture returns early, so its
  // reference is not released.
  if (batchNode_ || texture == texture_) return;
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  updateBlendFunc();
}

void CCSprite::updateBlendFunc() {
  const bool premultiplied = texture_ && texture_->hasPremultipliedAlpha();
  // Premultiplied textures also turn on colour scaling by opacity in setColor.
  blendFunc_ = premultiplied ? kPremultipliedBlend : kStraightBlend;
  opacityModifyRGB_ = premultiplied;
}

// ---- the colour part ----

void CCSprite::setColor(const ccColor3B& color) {
  colorUnmodified_ = displayedColor_ = color;
  if (opacityModifyRGB_) {
    // Example: a red of 200 at opacity 128 is displayed as 200 * 128 / 255 = 100.
    displayedColor_.r = uint8_t(color.r * opacity_ / 255);
    displayedColor_.g = uint8_t(color.g * opacity_ / 255);
    displayedColor_.b = uint8_t(color.b * opacity_ / 255);
  }
  updateColor();
}

// With scaling on, the colour as set is returned rather than the opacity-scaled one.
ccColor3B CCSprite::getColor() const { return opacityModifyRGB_ ? colorUnmodified_ : displayedColor_; }

uint8_t CCSprite::getOpacity() const { return opacity_; }

void CCSprite::setOpacity(uint8_t opacity) {
  opacity_ = opacity;
  // The colour is rebuilt from the unscaled one. setColor already calls updateColor, so the call
  // below repeats that work.
  if (opacityModifyRGB_) setColor(colorUnmodified_);
  updateColor();
}

void CCSprite::setOpacityModifyRGB(bool modify) { opacityModifyRGB_ = modify; }

bool CCSprite::isOpacityModifyRGB() const { return opacityModifyRGB_; }

void CCSprite::updateColor() {
  const TexturedVertex::Color color{displayedColor_.r, displayedColor_.g, displayedColor_.b, opacity_};
  for (TexturedVertex* corner : {&quad_.tl, &quad_.bl, &quad_.tr, &quad_.br}) corner->color = color;
  if (!batchNode_) return;
  // With an atlas slot the quad is written straight into the atlas. Without one, it is only marked
  // dirty for a later transform pass.
  if (atlasIndex_ != kCCSpriteIndexNotInitialized) {
    textureAtlas_->updateQuad(quad_, atlasIndex_);
  } else {
    setDirty(true);
  }
}

}  // namespace scene2d
