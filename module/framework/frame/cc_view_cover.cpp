#include "module/framework/frame/cc_view_cover.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "module/framework/base/cc_affine_transform.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_rect.h"
#include "module/framework/nodes/cc_camera.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/platform/cc_egl_view_protocol.h"
#include "module/framework/sprites/cc_sprite.h"

namespace scene2d {

bool ccPlacedPlainly(CCNode* node) {
  return node->getDepthZ() == 0.0f && (!node->hasCamera() || node->getCamera()->appliesIdentity()) && !node->getGrid();
}

namespace {

// The node and its ancestors up to the scene are visible and placed
// plainly in the plane.
bool shownPlainlyIn(CCNode* node, const CCNode* scene) {
  for (CCNode* n = node; n; n = n->getParent()) {
    if (!n->isVisible() || !ccPlacedPlainly(n)) return false;
    if (n == scene) return true;
  }
  return false;
}

// The rectangle, in the node's own space, that the node fills with opaque
// pixels; false for any other kind of node.
bool opaqueRectangle(CCNode* node, CCRect* out) {
  if (auto* sprite = dynamic_cast<CCSprite*>(node)) {
    if (sprite->getBatchNode() || !sprite->drawsOpaque()) return false;
    const TexturedQuad& quad = sprite->getQuad();
    *out = CCRect(quad.bl.position.x, quad.bl.position.y, quad.tr.position.x - quad.bl.position.x,
                  quad.tr.position.y - quad.bl.position.y);
    return true;
  }
  if (auto* layer = dynamic_cast<CCLayerColor*>(node)) {
    if (!layer->drawsOpaque()) return false;
    const CCSize& size = layer->getContentSize();
    *out = CCRect(0.0f, 0.0f, size.width, size.height);
    return true;
  }
  return false;
}

// The window rectangle (x0, y0, x1, y1) that `node` fills with opaque
// pixels, placed plainly in the plane; false when there is none.
bool opaqueWindowRectangle(CCNode* node, float out[4]) {
  CCRect own;
  if (!opaqueRectangle(node, &own)) return false;
  const CCAffineTransform t = node->localToWorldTransform();
  if (t.b != 0.0f || t.c != 0.0f) return false;  // turned or skewed: not worth the corners
  const float x0 = t.a * own.origin.x + t.tx, x1 = t.a * (own.origin.x + own.size.width) + t.tx;
  const float y0 = t.d * own.origin.y + t.ty, y1 = t.d * (own.origin.y + own.size.height) + t.ty;
  out[0] = std::min(x0, x1);
  out[1] = std::min(y0, y1);
  out[2] = std::max(x0, x1);
  out[3] = std::max(y0, y1);
  return true;
}

// Whether rectangles that each span the window's height (or each its
// width) lie side by side over all of it: a row of backdrop tiles.
bool rowCoversWindow(std::vector<std::array<float, 4>> rects, const CCSize& window) {
  const float size[2] = {window.width, window.height};
  for (int along = 0; along < 2; ++along) {  // the axis the tiles follow
    const int across = 1 - along;
    std::vector<std::pair<float, float>> pieces;
    for (const auto& r : rects)
      if (r[across] <= 0.0f && r[across + 2] >= size[across]) pieces.emplace_back(r[along], r[along + 2]);
    std::sort(pieces.begin(), pieces.end());
    float reached = 0.0f;
    for (const auto& [from, to] : pieces) {
      if (from > reached) break;
      reached = std::max(reached, to);
    }
    if (!pieces.empty() && pieces.front().first <= 0.0f && reached >= size[along]) return true;
  }
  return false;
}

}  // namespace

bool ccCoversView(CCNode* cover, const CCNode* scene, const CCSize& window, const CCEGLViewProtocol& view) {
  if (!cover || !scene || !ccCoverSkipsClear() || !shownPlainlyIn(cover, scene)) return false;
  // The view port must hold the whole frame, or the clear would leave
  // bars beside it.
  const CCRect& port = view.getViewPortRect();
  const CCSize& frame = view.getFrameSize();
  if (port.origin.x > 0.0f || port.origin.y > 0.0f || port.origin.x + window.width * view.getScaleX() < frame.width ||
      port.origin.y + window.height * view.getScaleY() < frame.height)
    return false;
  std::vector<std::array<float, 4>> rects(1);
  if (opaqueWindowRectangle(cover, rects[0].data())) return rowCoversWindow(rects, window);
  // A layer of backdrop tiles: its opaque pictures, shown and placed
  // plainly, together.
  CCRect unused;
  if (opaqueRectangle(cover, &unused) || !cover->getChildren()) return false;
  rects.clear();
  for (CCObject* object : *cover->getChildren()) {
    auto* child = static_cast<CCNode*>(object);
    if (!child->isVisible() || !ccPlacedPlainly(child)) continue;
    std::array<float, 4> r;
    if (opaqueWindowRectangle(child, r.data())) rects.push_back(r);
  }
  return rowCoversWindow(std::move(rects), window);
}

bool& ccCoverSkipsClear() {
  static bool on = true;
  return on;
}

}  // namespace scene2d
