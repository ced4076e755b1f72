/*
 * Keeps a flat list of descendant sprites whose positions match their quads' indices in one
 * texture atlas, and draws every quad in one call. Adding a sprite appends it and its child
 * sprites, depth first, at the end of the list and atlas, and removing one shifts every later
 * index down. Sorting walks the tree again and swaps list entries and quads until each sprite's
 * index is its turn in drawing order. Drawing first lets the sprites rewrite their changed quads,
 * then asks the occlusion check which quads can be skipped, then chooses a blend and draws the
 * atlas.
 */
#include "module/framework/sprites/cc_sprite_batch_node.h"

#include <utility>

#include "module/framework/base/cc_array.h"
#include "module/framework/gl/cc_builtin_shaders.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/gl/cc_gl_program.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_draw_occlusion.h"
#include "module/framework/gl/cc_opaque_draw.h"
#include "module/framework/gl/cc_shader_cache.h"
#include "module/framework/nodes/grid_base.h"
#include "module/framework/base/cc_log.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/sprite_blend.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/cc_texture_atlas.h"
#include "module/framework/textures/cc_texture_cache.h"

namespace scene2d {
namespace {

// A null texture counts as straight alpha.
bool isPremultiplied(const CCTexture2D* texture) { return texture && texture->hasPremultipliedAlpha(); }

// The sprite's children, in their order, as sprites.
template <class Visit>
void forEachChildSprite(const CCSprite* sprite, Visit visit) {
  // Non-sprite children are skipped, so a plain node's children are never visited.
  const CCArray* children = sprite->getChildren();
  if (!children) return;
  for (CCObject* child : *children)
    if (auto* childSprite = dynamic_cast<CCSprite*>(child)) visit(childSprite);
}

}  // namespace

CCSpriteBatchNode::~CCSpriteBatchNode() {
  // Sprites that outlive the batch must not keep pointing into its atlas.
  if (descendants_) {
    // Every entry was added by appendChild, so each is a sprite.
    for (CCObject* descendant : *descendants_) static_cast<CCSprite*>(descendant)->setBatchNode(nullptr);
    descendants_->release();
  }
  if (textureAtlas_) textureAtlas_->release();
}

CCSpriteBatchNode* CCSpriteBatchNode::create(const char* path, uint32_t capacity) {
  auto* batch = new CCSpriteBatchNode;
  // A failed init leaves the new atlas on the batch; the release frees it through the destructor.
  if (!batch->initWithTexture(CCTextureCache::shared()->addImage(path), capacity)) {
    batch->release();
    return nullptr;
  }
  batch->autorelease();
  return batch;
}

bool CCSpriteBatchNode::initWithTexture(CCTexture2D* texture, uint32_t capacity) {
  blendFunc_ = kPremultipliedBlend;
  // A capacity of 0 becomes 29.
  if (capacity == 0) capacity = kDefaultCapacity;
  if (textureAtlas_) textureAtlas_->release();
  textureAtlas_ = new CCTextureAtlas;
  if (!textureAtlas_->initForTexture(texture, capacity)) return false;
  // Premultiplied textures keep the blend set above.
  if (!isPremultiplied(texture)) blendFunc_ = kStraightBlend;
  if (descendants_) descendants_->release();
  // The list's capacity matches the atlas, so both grow from the same start.
  descendants_ = new CCArray(capacity);
  setShaderProgram(CCShaderCache::shared()->findProgram(kCCShaderPositionTextureColor));
  return true;
}

// ---- children ----

void CCSpriteBatchNode::addChildZTag(CCNode* child, int32_t zOrder, int32_t tag) {
  if (!child) return;
  auto* sprite = dynamic_cast<CCSprite*>(child);
  if (!sprite) {
    // The batch draws quads only: a node that writes none cannot be drawn.
    ccLog("CCSpriteBatchNode::addChildZTag: only sprites join a sprite batch; the child is not added");
    return;
  }
  // The node is linked first so appendChild can walk its child sprites.
  CCNode::addChildZTag(child, zOrder, tag);
  appendChild(sprite);
}

void CCSpriteBatchNode::removeChildCleanup(CCNode* child, bool cleanup) {
  // A node of another parent, or one already removed, is ignored.
  if (!child || child->getParent() != this) return;
  // The quad goes while the sprite is still a child, and its children go with it.
  if (auto* sprite = dynamic_cast<CCSprite*>(child)) removeSpriteFromAtlas(sprite);
  CCNode::removeChildCleanup(child, cleanup);
}

void CCSpriteBatchNode::removeAllChildrenCleanup(bool cleanup) {
  // Each descendant is detached before the base removal, so none keeps the cleared atlas.
  for (CCObject* descendant : *descendants_) static_cast<CCSprite*>(descendant)->setBatchNode(nullptr);
  CCNode::removeAllChildrenCleanup(cleanup);
  descendants_->removeAllObjects();
  textureAtlas_->clearQuads();
}

void CCSpriteBatchNode::reorderChild(CCNode* child, int32_t zOrder) {
  // An unchanged z order leaves the children's order and atlas indices as they are.
  if (!child || zOrder == child->getZOrder()) return;
  CCNode::reorderChild(child, zOrder);
}

void CCSpriteBatchNode::appendChild(CCSprite* sprite) {
  setReorderChildDirty();
  sprite->setBatchNode(this);
  sprite->setDirty(true);
  if (textureAtlas_->totalQuadCount() == textureAtlas_->quadCapacity())
    textureAtlas_->resizeCapacity((textureAtlas_->quadCapacity() * 4 + 4) / 3);
  descendants_->addObject(sprite);
  // The new sprite's atlas index is its position in the list, so the two stay equal.
  const uint32_t index = descendants_->count() - 1;
  sprite->setAtlasIndex(index);
  textureAtlas_->insertQuad(sprite->getQuad(), index);
  // Children follow their parent in the atlas; the next sort moves those of negative z order ahead
  // of it.
  forEachChildSprite(sprite, [this](CCSprite* child) { appendChild(child); });
}

void CCSpriteBatchNode::removeSpriteFromAtlas(CCSprite* sprite) {
  textureAtlas_->removeQuad(sprite->getAtlasIndex());
  sprite->setBatchNode(nullptr);
  const uint32_t index = descendants_->indexOfObject(sprite);
  // The indices of the later descendants drop by one to follow the atlas. For example, removing
  // index 2 of 5 moves indices 3 and 4 to 2 and 3.
  if (index != kCCNotFound) {
    descendants_->removeObjectAtIndex(index);
    for (uint32_t i = index; i < descendants_->count(); ++i) {
      auto* later = static_cast<CCSprite*>(descendants_->objectAtIndex(i));
      later->setAtlasIndex(later->getAtlasIndex() - 1);
    }
  }
  // The children were shifted in the loop above, so their stored indices already point at their
  // quads.
  forEachChildSprite(sprite, [this](CCSprite* child) { removeSpriteFromAtlas(child); });
}

// ---- order ----

void CCSpriteBatchNode::sortChildren() {
  if (!areChildrenUnsorted()) return;
  CCNode::sortChildren();
  CCArray* children = getChildren();
  if (!children) return;
  // The children are sorted first, so the walk below sees every level in its final order.
  for (CCObject* child : *children) static_cast<CCNode*>(child)->sortChildren();
  uint32_t index = 0;
  // Indices are counted from 0 across the whole tree, one per sprite in drawing order.
  for (CCObject* child : *children) updateAtlasIndex(static_cast<CCSprite*>(child), &index);
}

void CCSpriteBatchNode::updateAtlasIndex(CCSprite* sprite, uint32_t* index) {
  const auto place = [this, sprite, index] {
    const uint32_t old = sprite->getAtlasIndex();
    sprite->setAtlasIndex(*index);
    sprite->setArrivalOrder(0);
    // The sprite's entry and quad move to `*index`, and whatever sat there moves to the sprite's
    // old slot.
    if (old != *index) swap(old, *index);
    ++*index;
  };
  const CCArray* children = sprite->getChildren();
  if (!children || children->count() == 0) {
    place();
    return;
  }
  // The sprite is drawn after its children of negative z order.
  bool placed = false;
  forEachChildSprite(sprite, [&](CCSprite* child) {
    // Children of z order -1, 0 and 2 get i, i+2 and i+3, and the sprite gets i+1.
    if (!placed && child->getZOrder() >= 0) {
      place();
      placed = true;
    }
    updateAtlasIndex(child, index);
  });
  // When no child has z order 0 or more, the sprite comes after all of them.
  if (!placed) place();
}

void CCSpriteBatchNode::swap(uint32_t oldIndex, uint32_t newIndex) {
  // The list's storage is written directly, so list positions and atlas indices must already
  // agree.
  CCObject** sprites = descendants_->data()->items;
  TexturedQuad* quads = textureAtlas_->quadsForWriting();
  std::swap(quads[oldIndex], quads[newIndex]);
  std::swap(sprites[oldIndex], sprites[newIndex]);
  // The sprite now at `newIndex` was given its index by the caller.
  static_cast<CCSprite*>(sprites[oldIndex])->setAtlasIndex(oldIndex);
}

// ---- drawing ----

void CCSpriteBatchNode::renderTree() {
  if (!isVisible()) return;
  ccGLPushMatrix();
  GridBase* grid = getGrid();
  const bool gridded = grid && grid->isActive();
  if (gridded) {
    grid->beforeDraw();
    // With a grid active, the ancestors' transforms are applied here, inside the grid's capture.
    applyAncestorTransforms();
  }
  // The sort runs before the draw, so the atlas is in drawing order when it is drawn.
  sortChildren();
  applyTransform();
  // The children are not visited one by one; the batch's draw covers all of them.
  draw();
  if (gridded) grid->afterDraw(this);
  ccGLPopMatrix();
  setArrivalOrder(0);
}

bool CCSpriteBatchNode::texelsOpaque(const CCGLProgram* program) const {
  const CCTexture2D* texture = textureAtlas_->texture();
  return texture && texture->isOpaque() && ccIsBuiltinProgram(program, kCCShaderPositionTextureColor);
}

bool CCSpriteBatchNode::quadsOpaque(const CCGLProgram* program) const {
  if (!texelsOpaque(program)) return false;
  const TexturedQuad* quads = textureAtlas_->quads();
  for (uint32_t i = 0, n = textureAtlas_->totalQuadCount(); i < n; ++i)
    if (!ccQuadColoursOpaque(quads[i])) return false;
  return true;
}

void CCSpriteBatchNode::draw() {
  if (textureAtlas_->totalQuadCount() == 0) return;
  CCGLProgram* program = getShaderProgram();
  if (!program) return;  // never initialised: nothing to draw with
  // Changed quads are rewritten before the occlusion check reads the quads' bytes.
  CCNode::updateBatchTransform();
  // Quads drawn over whole later in the frame are left out, and a batch
  // none of whose quads would show sets up nothing to draw them with.
  const ccDrawOcclusion* occlusion =
      ccOcclusionOf(this, {textureAtlas_->quads(), textureAtlas_->totalQuadCount() * sizeof(TexturedQuad),
                           texelsOpaque(program) && ccBlendReplaces(blendFunc_)});
  // A fully hidden batch returns before any program or blend state is set.
  if (occlusion && occlusion->hidden) return;
  program->use();
  program->setBuiltinUniforms();
  // The node's GL state flags have no counterpart in the state cache; no
  // node sets any.
  const ccBlendFunc blend = ccBlendForSource(blendFunc_, quadsOpaque(program));
  ccGLBlendFunc(blend.src, blend.dst);
  // The crop scope holds for the rest of the function, around either draw call.
  const ccCropScope crop(occlusion);
  if (occlusion && occlusion->someQuadsHidden)
    textureAtlas_->drawQuadRuns(occlusion->quadRuns);
  else
    textureAtlas_->drawQuadRange(textureAtlas_->totalQuadCount(), 0);
}

// ---- the texture part ----

void CCSpriteBatchNode::setBlendFunc(const ccBlendFunc& blendFunc) { blendFunc_ = blendFunc; }

ccBlendFunc CCSpriteBatchNode::getBlendFunc() const { return blendFunc_; }

CCTexture2D* CCSpriteBatchNode::getTexture() const { return textureAtlas_->texture(); }

void CCSpriteBatchNode::setTexture(CCTexture2D* texture) {
  textureAtlas_->replaceTexture(texture);
  // A premultiplied texture keeps the blend function already set.
  if (!isPremultiplied(texture)) blendFunc_ = kStraightBlend;
}

}  // namespace scene2d
