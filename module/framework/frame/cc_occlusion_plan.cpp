#include "module/framework/frame/cc_occlusion_plan.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "module/engine/gl/gl_surface_transform.h"
#include "module/engine/gl/gl_state.h"
#include "module/framework/base/cc_affine_transform.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/frame/cc_view_cover.h"
#include "module/framework/gl/cc_draw_occlusion.h"
#include "module/framework/gl/cc_opaque_draw.h"
#include "module/framework/menu/menu_item_sprite_animated.h"
#include "module/framework/nodes/cc_camera.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/platform/cc_egl_view_protocol.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/textures/cc_texture_atlas.h"

namespace scene2d {
namespace {

// The scissor a draw is under: a node's that clips its tree.
struct Clip {
  bool on = false;
  int32_t box[4] = {};  // x, y, width, height, as GL gets them
};

// One draw of the frame: a node's, or one quad of a batch's.
struct Draw {
  CCNode* node;
  int32_t quad;      // the batch's quad, else -1
  float x0, y0, x1, y1;  // frame pixels
  bool opaque;       // writes every pixel of its box whole
  Clip clip;
  CCAffineTransform t;  // its node's, to the scene
};

// From the last draw back: what a draw leaves to be seen.
struct Outcome {
  bool hidden;
  ccPixelBox shown, shownAbove;
};

// The plan's lists, kept from frame to frame so that a frame allocates
// none once they have grown to the scene's size. Frames are planned on the
// engine thread only, one at a time.
struct PlanLists {
  std::vector<Draw> draws;
  std::vector<Outcome> outcomes;
  ccPixelRegion region;
};

PlanLists& planLists() {
  static PlanLists lists;
  return lists;
}

class Planner {
 public:
  Planner(const CCEGLViewProtocol& view, std::vector<Draw>& draws) : draws_(draws) {
    draws_.clear();
    const CCRect& port = view.getViewPortRect();
    scaleX_ = view.getScaleX();
    scaleY_ = view.getScaleY();
    originX_ = port.origin.x;
    originY_ = port.origin.y;
    const CCSize& frame = view.getFrameSize();
    // Drawing stays inside the view port; a view whose design size was
    // never set draws over its whole frame.
    const bool portSet = port.size.width > 0.0f && port.size.height > 0.0f;
    screen_ = {portSet ? std::max(0, int32_t(port.origin.x)) : 0, portSet ? std::max(0, int32_t(port.origin.y)) : 0,
               portSet ? std::min(int32_t(frame.width), int32_t(port.origin.x + port.size.width)) : int32_t(frame.width),
               portSet ? std::min(int32_t(frame.height), int32_t(port.origin.y + port.size.height))
                       : int32_t(frame.height)};
  }

  const ccPixelBox& screen() const { return screen_; }
  std::vector<Draw>& draws() { return draws_; }
  // Nothing can be planned: a draw of the frame will change the scene (a
  // menu item showing an image), or a node clips its tree to a box GL
  // refuses, so that where the tree draws is unknown.
  bool unplannable() const { return unplannable_; }

  // As renderTree walks. A node that clips its tree switches the scissor
  // on for the tree, its own box in place of any other, and off after it,
  // whether or not the tree draws.
  void visit(CCNode* node, const CCAffineTransform& parent) {
    Clip own;
    if (node->treeScissor(own.box)) {
      if (own.box[2] < 0 || own.box[3] < 0) unplannable_ = true;
      own.on = true;
      clip_ = own;
    }
    walk(node, parent);
    if (own.on) clip_ = Clip{};
  }

 private:
  // As CCNode::renderTree walks: children below z 0, the node, the rest.
  void walk(CCNode* node, const CCAffineTransform& parent) {
    if (!node->isVisible() || !ccPlacedPlainly(node)) return;
    if (typeid(*node) == typeid(MenuItemSpriteAnimated) &&
        static_cast<MenuItemSpriteAnimated*>(node)->drawChangesImages())
      unplannable_ = true;
    const CCAffineTransform t = ccAffineConcat(node->localToParentTransform(), parent);
    if (typeid(*node) == typeid(CCSpriteBatchNode)) return batch(static_cast<CCSpriteBatchNode*>(node), t);
    CCArray* children = node->getChildren();
    uint32_t i = 0;
    if (children && children->count() > 0) {
      node->sortChildren();
      for (; i < children->count(); ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (!child || child->getZOrder() >= 0) break;
        visit(child, t);
      }
    }
    self(node, t);
    if (children)
      for (; i < children->count(); ++i)
        if (auto* child = static_cast<CCNode*>(children->objectAtIndex(i))) visit(child, t);
  }

  void add(CCNode* node, int32_t quad, const CCAffineTransform& t, float x0, float y0, float x1, float y1,
           bool opaque) {
    if (t.b != 0.0f || t.c != 0.0f) return;  // turned: its box is not worth the corners
    const float a = t.a * x0 + t.tx, b = t.a * x1 + t.tx, c = t.d * y0 + t.ty, d = t.d * y1 + t.ty;
    draws_.push_back(Draw{node, quad, std::min(a, b) * scaleX_ + originX_, std::min(c, d) * scaleY_ + originY_,
                          std::max(a, b) * scaleX_ + originX_, std::max(c, d) * scaleY_ + originY_, opaque,
                          clip_, t});
  }

  void self(CCNode* node, const CCAffineTransform& t) {
    if (typeid(*node) == typeid(CCSprite)) {
      auto* sprite = static_cast<CCSprite*>(node);
      if (sprite->getBatchNode() || !sprite->getShaderProgram()) return;
      const TexturedQuad& q = sprite->getQuad();
      add(node, -1, t, q.bl.position.x, q.bl.position.y, q.tr.position.x, q.tr.position.y,
          sprite->drawsOpaque() && ccBlendReplaces(sprite->getBlendFunc()));
    } else if (typeid(*node) == typeid(CCLayerColor)) {
      auto* layer = static_cast<CCLayerColor*>(node);
      if (!layer->getShaderProgram() || ccDrawLeavesPixels(layer->getBlendFunc(), layer->drawsTransparent())) return;
      const CCSize& size = layer->getContentSize();
      add(node, -1, t, 0, 0, size.width, size.height, layer->drawsOpaque() && ccBlendReplaces(layer->getBlendFunc()));
    }
  }

  void batch(CCSpriteBatchNode* batch, const CCAffineTransform& t) {
    // The order and the places its draw sends.
    batch->sortChildren();
    batch->CCNode::updateBatchTransform();
    const CCTextureAtlas* atlas = batch->getTextureAtlas();
    if (!batch->getShaderProgram() || atlas->totalQuadCount() == 0) return;
    const bool opaqueTexels =
        batch->texelsOpaque(batch->getShaderProgram()) && ccBlendReplaces(batch->getBlendFunc());
    const TexturedQuad* quads = atlas->quads();
    for (uint32_t i = 0, n = atlas->totalQuadCount(); i < n; ++i) {
      const TexturedQuad& q = quads[i];
      // A quad of its sprite's own: upright, or the batch draws it whole.
      const bool upright = q.bl.position.x == q.tl.position.x && q.br.position.x == q.tr.position.x &&
                           q.bl.position.y == q.br.position.y && q.tl.position.y == q.tr.position.y;
      if (!upright) {
        draws_.push_back(Draw{batch, -2, 0, 0, 0, 0, false, clip_, t});  // unknown: the batch draws all
        continue;
      }
      add(batch, int32_t(i), t, q.bl.position.x, q.bl.position.y, q.tr.position.x, q.tr.position.y,
          opaqueTexels && ccQuadColoursOpaque(q));
    }
  }

  std::vector<Draw>& draws_;
  float scaleX_, scaleY_, originX_, originY_;
  ccPixelBox screen_;
  Clip clip_;
  bool unplannable_ = false;
};

// The pixels a draw may reach: the screen's, inside its clip.
ccPixelBox reach(const Draw& d, const ccPixelBox& screen) {
  return d.clip.on ? ccBoxesMeet(screen, ccScissorPixels(d.clip.box)) : screen;
}

// The pixels a draw of that box may touch, within what it can reach.
ccPixelBox touched(const Draw& d, const ccPixelBox& screen) {
  const ccPixelBox b{int32_t(std::ceil(d.x0 - kCCEdgeMargin - 0.5f)), int32_t(std::ceil(d.y0 - kCCEdgeMargin - 0.5f)),
                     int32_t(std::floor(d.x1 + kCCEdgeMargin - 0.5f)) + 1,
                     int32_t(std::floor(d.y1 + kCCEdgeMargin - 0.5f)) + 1};
  return ccBoxesMeet(b, screen);
}

// The pixels it surely covers: their centres inside it, within what it
// can reach.
ccPixelBox covered(const Draw& d, const ccPixelBox& screen) {
  return ccBoxesMeet({ccFirstPixelInside(d.x0), ccFirstPixelInside(d.y0), ccEndOfPixelsInside(d.x1),
                      ccEndOfPixelsInside(d.y1)},
                     screen);
}

bool wholePixels(float v) { return v == std::floor(v); }

// The geometry a planned node's draw shows (ccDrawnShape), as planned.
ccDrawnShape shapeOf(CCNode* node) {
  if (typeid(*node) == typeid(CCSprite)) {
    const TexturedQuad& q = static_cast<CCSprite*>(node)->getQuad();
    return {&q, sizeof q};
  }
  if (typeid(*node) == typeid(CCLayerColor)) {
    const CCSize& size = node->getContentSize();
    return {&size, sizeof size};
  }
  const CCTextureAtlas* atlas = static_cast<CCSpriteBatchNode*>(node)->getTextureAtlas();
  return {atlas->quads(), atlas->totalQuadCount() * sizeof(TexturedQuad)};
}

}  // namespace

void ccPlanOcclusion(CCNode* scene, const CCEGLViewProtocol& view, bool plain2D, ccFrameOcclusion* plan) {
  plan->clear();
  plan->fill() = {};
  if (!scene || !plain2D || !ccOcclusionCulling() || !QkGLShadow()) return;
  // The GL layer must hand the frame's pixels to the surface as they are.
  const CCSize& frame = view.getFrameSize();
  const int32_t w = int32_t(frame.width), h = int32_t(frame.height);
  const QkGLPoint origin = QkGLTransformPoint({0, 0}), corner = QkGLTransformPoint({w, h});
  if (QkGLSurfaceRotation() != 0 || origin.x != 0 || origin.y != 0 || corner.x != w || corner.y != h) return;
  const CCRect& port = view.getViewPortRect();
  if (!wholePixels(port.origin.x) || !wholePixels(port.origin.y) || !wholePixels(port.size.width) ||
      !wholePixels(port.size.height))
    return;
  PlanLists& lists = planLists();
  Planner planner(view, lists.draws);
  if (planner.screen().empty()) return;
  planner.visit(scene, CCAffineTransformIdentity);
  if (planner.unplannable()) return;
  const std::vector<Draw>& draws = planner.draws();
  const ccPixelBox& screen = planner.screen();
  ccFrameFill& fill = plan->fill();
  fill.windowPixels = screen.area();

  std::vector<Outcome>& outcomes = lists.outcomes;
  outcomes.assign(draws.size(), Outcome{false, {}, {}});
  ccPixelRegion& region = lists.region;
  region.clear();
  for (size_t k = draws.size(); k-- > 0;) {
    const Draw& d = draws[k];
    if (d.quad == -2) {
      outcomes[k] = {false, {}, {}};
      continue;
    }
    const ccPixelBox box = touched(d, reach(d, screen));
    (d.opaque ? fill.opaquePixelsAll : fill.blendedPixelsAll) += box.area();
    if (box.empty() || region.covers(box)) {
      outcomes[k] = {true, {}, {}};
      continue;
    }
    // A batch's quad is drawn with the others: one box for each.
    ccPixelBox above;
    const ccPixelBox shown = d.quad == -1 ? region.cropInTwo(box, &above) : region.crop(box);
    outcomes[k] = {shown.empty(), shown, above};
    (d.opaque ? fill.opaquePixels : fill.blendedPixels) += shown.area() + above.area();
    if (d.opaque) region.add(covered(d, reach(d, screen)));
  }

  // Into the entries, a batch's quads gathered.
  for (size_t k = 0; k < draws.size();) {
    const Draw& d = draws[k];
    ccDrawOcclusion& entry = plan->entry(d.node);
    entry.scissored = d.clip.on;
    std::copy(d.clip.box, d.clip.box + 4, entry.scissor);
    // What the draw checks when it comes.
    entry.order = uint32_t(k + 1);
    const float placed[6] = {d.t.a, d.t.b, d.t.c, d.t.d, d.t.tx, d.t.ty};
    std::copy(placed, placed + 6, entry.placed);
    const ccDrawnShape shape = shapeOf(d.node);
    const auto* bytes = static_cast<const uint8_t*>(shape.bytes);
    entry.shape.assign(bytes, bytes + shape.size);
    if (d.quad == -1) {
      entry.hidden = outcomes[k].hidden;
      entry.shown = outcomes[k].shown;
      entry.shownAbove = outcomes[k].shownAbove;
      entry.cropped = !entry.hidden && !(entry.shown == touched(d, reach(d, screen)));
      entry.occluder = d.opaque;
      ++k;
      continue;
    }
    // A batch: its draws follow one another.
    bool anyShown = false, unknown = false, anyOccluder = false;
    ccPixelBox all{}, shown{};
    entry.quadRuns.clear();
    size_t end = k;
    for (; end < draws.size() && draws[end].node == d.node && draws[end].quad != -1; ++end) {
      const Draw& q = draws[end];
      anyOccluder = anyOccluder || q.opaque;
      if (q.quad == -2) {
        unknown = true;
        continue;
      }
      const ccPixelBox t = touched(q, reach(q, screen));
      if (!t.empty()) all = all.empty() ? t : ccPixelBox{std::min(all.x0, t.x0), std::min(all.y0, t.y0),
                                                          std::max(all.x1, t.x1), std::max(all.y1, t.y1)};
      if (outcomes[end].hidden) continue;
      const ccPixelBox& s = outcomes[end].shown;
      shown = !anyShown ? s : ccPixelBox{std::min(shown.x0, s.x0), std::min(shown.y0, s.y0),
                                         std::max(shown.x1, s.x1), std::max(shown.y1, s.y1)};
      anyShown = true;
      const uint32_t index = uint32_t(q.quad);
      if (!entry.quadRuns.empty() && entry.quadRuns.back().first + entry.quadRuns.back().second == index)
        ++entry.quadRuns.back().second;
      else
        entry.quadRuns.emplace_back(index, 1);
    }
    entry.occluder = anyOccluder;
    if (unknown) {
      entry.quadRuns.clear();  // the batch draws as it is
    } else {
      entry.hidden = !anyShown;
      entry.shown = shown;
      entry.cropped = anyShown && !(shown == all);
      const uint32_t total = uint32_t(end - k);
      entry.someQuadsHidden = !entry.hidden && !(entry.quadRuns.size() == 1 && entry.quadRuns[0].first == 0 &&
                                                  entry.quadRuns[0].second == total);
    }
    k = end;
  }
}

}  // namespace scene2d
