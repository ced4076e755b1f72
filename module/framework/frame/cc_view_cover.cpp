#include "module/framework/frame/cc_view_cover.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "module/framework/base/cc_affine_transform.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_rect.h"
#include "module/framework/gl/cc_draw_occlusion.h"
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

using WindowRect = std::array<float, 4>;  // x0, y0, x1, y1

// Whether the rectangles holding all of [from, to) across lie side by
// side over the window's whole extent `length` along the other axis.
bool sideBySide(const std::vector<WindowRect>& rects, int along, float from, float to, float length) {
  const int across = 1 - along;
  std::vector<std::pair<float, float>> pieces;
  for (const WindowRect& r : rects)
    if (r[across] <= from && r[across + 2] >= to) pieces.emplace_back(r[along], r[along + 2]);
  if (pieces.empty()) return false;
  std::sort(pieces.begin(), pieces.end());
  if (pieces.front().first > 0.0f) return false;
  float reached = 0.0f;
  for (const auto& [start, end] : pieces) {
    if (start > reached) break;
    reached = std::max(reached, end);
  }
  return reached >= length;
}

// The widest band that rectangles lying side by side fill: a row of
// backdrop tiles, or one picture. The bands tried across are each
// rectangle's own extent and the extent they all share, cut to the
// window.
bool bandOfRow(const std::vector<WindowRect>& rects, const CCSize& window, ccCoverBand* band) {
  const float size[2] = {window.width, window.height};
  float best = 0.0f;  // the area of the band found
  for (int along = 0; along < 2; ++along) {
    const int across = 1 - along;
    std::vector<std::pair<float, float>> tried;
    float sharedFrom = 0.0f, sharedTo = size[across];
    for (const WindowRect& r : rects) {
      const float from = std::max(r[across], 0.0f), to = std::min(r[across + 2], size[across]);
      tried.emplace_back(from, to);
      sharedFrom = std::max(sharedFrom, from);
      sharedTo = std::min(sharedTo, to);
    }
    tried.emplace_back(sharedFrom, sharedTo);
    std::sort(tried.begin(), tried.end());
    tried.erase(std::unique(tried.begin(), tried.end()), tried.end());
    for (const auto& [from, to] : tried) {
      const float area = (to - from) * size[along];
      if (to <= from || area <= best || !sideBySide(rects, along, from, to, size[along])) continue;
      best = area;
      *band = ccCoverBand{across, from, to};
    }
  }
  return best > 0.0f;
}

}  // namespace

bool ccViewCoverBand(CCNode* cover, const CCNode* scene, const CCSize& window, const CCEGLViewProtocol& view,
                     ccCoverBand* band) {
  if (!cover || !scene || !ccCoverSkipsClear() || !shownPlainlyIn(cover, scene)) return false;
  // The view port must hold the whole frame, or the clear would leave
  // bars beside it.
  const CCRect& port = view.getViewPortRect();
  const CCSize& frame = view.getFrameSize();
  if (port.origin.x > 0.0f || port.origin.y > 0.0f || port.origin.x + window.width * view.getScaleX() < frame.width ||
      port.origin.y + window.height * view.getScaleY() < frame.height)
    return false;
  std::vector<WindowRect> rects(1);
  if (opaqueWindowRectangle(cover, rects[0].data())) return bandOfRow(rects, window, band);
  // A layer of backdrop tiles: its opaque pictures, shown and placed
  // plainly, together.
  CCRect unused;
  if (opaqueRectangle(cover, &unused) || !cover->getChildren()) return false;
  rects.clear();
  for (CCObject* object : *cover->getChildren()) {
    auto* child = static_cast<CCNode*>(object);
    if (!child->isVisible() || !ccPlacedPlainly(child)) continue;
    WindowRect r;
    if (opaqueWindowRectangle(child, r.data())) rects.push_back(r);
  }
  return bandOfRow(rects, window, band);
}

ccFrameClear ccClearBesideBand(const ccCoverBand& band, const CCEGLViewProtocol& view, bool depthTest) {
  ccFrameClear clear;
  const int across = band.across;
  const CCRect& port = view.getViewPortRect();
  const CCSize& frame = view.getFrameSize();
  const float origin = across == 0 ? port.origin.x : port.origin.y;
  const float scale = across == 0 ? view.getScaleX() : view.getScaleY();
  const int32_t frameAcross = int32_t(across == 0 ? frame.width : frame.height);
  const int32_t frameAlong = int32_t(across == 0 ? frame.height : frame.width);
  // The pixels across whose centres the band holds, [first, end), counted
  // as the frame's plan counts a pixel covered.
  const int32_t first = std::max(0, ccFirstPixelInside(origin + band.from * scale));
  const int32_t end = std::min(frameAcross, ccEndOfPixelsInside(origin + band.to * scale));
  if (first >= end) return clear;
  clear.whole = depthTest ? qkgl::GL_DEPTH_BUFFER_BIT : 0;
  const auto box = [&](int32_t from, int32_t to) {
    return across == 0 ? ccPixelBox{from, 0, to, frameAlong} : ccPixelBox{0, from, frameAlong, to};
  };
  clear.colourBands[0] = box(0, first);
  clear.colourBands[1] = box(end, frameAcross);
  return clear;
}

bool& ccCoverSkipsClear() {
  static bool on = true;
  return on;
}

}  // namespace scene2d
