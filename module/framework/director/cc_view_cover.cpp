#include "module/framework/director/cc_view_cover.h"

#include <algorithm>

#include "module/framework/base/cc_affine_transform.h"
#include "module/framework/base/cc_rect.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/platform/cc_egl_view_protocol.h"
#include "module/framework/sprites/cc_sprite.h"

namespace scene2d {
namespace {

// The node and its ancestors up to the scene are visible and placed in
// the plane alone: no depth, camera or grid changes where they draw.
bool shownPlainlyIn(CCNode* node, const CCNode* scene) {
  for (CCNode* n = node; n; n = n->getParent()) {
    if (!n->isVisible() || n->getDepthZ() != 0.0f || n->hasCamera() || n->getGrid()) return false;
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
  CCRect own;
  if (!opaqueRectangle(cover, &own)) return false;
  const CCAffineTransform t = cover->localToWorldTransform();
  if (t.b != 0.0f || t.c != 0.0f) return false;  // turned or skewed: not worth the corners
  const float x0 = t.a * own.origin.x + t.tx, x1 = t.a * (own.origin.x + own.size.width) + t.tx;
  const float y0 = t.d * own.origin.y + t.ty, y1 = t.d * (own.origin.y + own.size.height) + t.ty;
  return std::min(x0, x1) <= 0.0f && std::min(y0, y1) <= 0.0f && std::max(x0, x1) >= window.width &&
         std::max(y0, y1) >= window.height;
}

bool& ccCoverSkipsClear() {
  static bool on = true;
  return on;
}

}  // namespace scene2d
