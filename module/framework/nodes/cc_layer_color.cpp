/*
 * Fills a layer's rectangle with one colour. It keeps four corner positions and four float colours
 * in step with the content size, colour and opacity, and draws them as a four-vertex triangle
 * strip with the position-and-colour program. Before drawing, it skips the frame when the blend
 * leaves the pixels unchanged, or when an occlusion plan reports that the rectangle is covered.
 * The opaque and transparent tests require every corner alpha to match and the built-in program to
 * be in use.
 */
#include "module/framework/nodes/cc_layer_color.h"

#include "module/engine/gl/gl_forwarders.h"
#include "module/framework/director/cc_director.h"
#include "module/framework/gl/cc_builtin_shaders.h"
#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/gl/cc_gl_enums.h"
#include "module/framework/gl/cc_gl_program.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_draw_occlusion.h"
#include "module/framework/gl/cc_opaque_draw.h"
#include "module/framework/gl/cc_shader_cache.h"

namespace scene2d {

// The arrays go to glVertexAttribPointer with stride 0, so each point must be exactly two packed
// floats and each colour four.
static_assert(sizeof(CCPoint) == 2 * sizeof(float) && sizeof(ccColor4F) == 4 * sizeof(float),
              "corners and their colours go to GL as plain floats");

CCLayerColor::CCLayerColor() : blendFunc_{GL_ONE, GL_ONE_MINUS_SRC_ALPHA} {}

CCLayerColor* CCLayerColor::create(const ccColor4B& color) {
  auto* layer = new CCLayerColor;
  if (!layer->initWithColor(color)) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool CCLayerColor::init() {
  const CCSize& window = CCDirector::shared()->getWinSize();
  return initWithColorSize(ccColor4B{0, 0, 0, 0}, window.width, window.height);
}

bool CCLayerColor::initWithColor(const ccColor4B& color) {
  const CCSize& window = CCDirector::shared()->getWinSize();
  return initWithColorSize(color, window.width, window.height);
}

bool CCLayerColor::initWithColorSize(const ccColor4B& color, float width, float height) {
  // The window size is set first and the requested size at the end; both pass through this class's
  // override, so the corners end at width by height.
  setContentSize(CCDirector::shared()->getWinSize());
  setTouchEnabled(false);
  setAccelerometerEnabled(false);
  // This replaces the constructor's premultiplied blend, so the source is weighted by its own
  // alpha.
  blendFunc_ = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  color_ = {color.r, color.g, color.b};
  opacity_ = color.a;
  // Corner 0 stays at the origin for good, because setContentSize writes only corners 1 to 3.
  for (CCPoint& corner : squareVertices_) corner = CCPointZero;
  updateColor();
  setContentSize(CCSize(width, height));
  setShaderProgram(CCShaderCache::shared()->findProgram(kCCShaderPositionColor));
  return true;
}

void CCLayerColor::setContentSize(const CCSize& size) {
  // Corners are in triangle-strip order: for 8 by 4 they are (0,0), (8,0), (0,4), (8,4).
  squareVertices_[1] = CCPoint(size.width, 0.0f);
  squareVertices_[2] = CCPoint(0.0f, size.height);
  squareVertices_[3] = CCPoint(size.width, size.height);
  CCLayer::setContentSize(size);
}

void CCLayerColor::updateColor() {
  // Each byte maps to the range 0 to 1 by dividing by 255: colour (0,51,255) at opacity 255 gives
  // (0, 0.2, 1, 1), and all four corners take it.
  const ccColor4F corner{color_.r / 255.0f, color_.g / 255.0f, color_.b / 255.0f, opacity_ / 255.0f};
  for (ccColor4F& colour : squareColors_) colour = corner;
}

bool CCLayerColor::drawsEveryFragmentWithAlpha(float alpha) const {
  for (const ccColor4F& colour : squareColors_)
    if (colour.a != alpha) return false;
  // Another shader could change the fragment alpha, so only the built-in program lets the corner
  // alphas stand for what is drawn.
  return ccIsBuiltinProgram(getShaderProgram(), kCCShaderPositionColor);
}

bool CCLayerColor::drawsOpaque() const { return drawsEveryFragmentWithAlpha(1.0f); }

bool CCLayerColor::drawsTransparent() const { return drawsEveryFragmentWithAlpha(0.0f); }

void CCLayerColor::draw() {
  CCGLProgram* program = getShaderProgram();
  if (!program) return;  // never initialised: nothing to draw with
  // A fade layer spends most frames fully transparent.
  if (ccDrawLeavesPixels(blendFunc_, drawsTransparent())) return;
  // Drawn over whole later in the frame: nothing of it would show.
  const CCSize& size = getContentSize();
  // The query is keyed by the content size and told whether this draw replaces what lies below;
  // only opaque corners under a replacing blend qualify.
  const ccDrawOcclusion* occlusion =
      ccOcclusionOf(this, {&size, sizeof size, drawsOpaque() && ccBlendReplaces(blendFunc_)});
  if (occlusion && occlusion->hidden) return;
  program->use();
  program->setBuiltinUniforms();
  // The node's GL state flags have no counterpart in the state cache; no
  // node sets any.
  ccGLSetVertexAttribs(kCCVertexAttribFlagPosition | kCCVertexAttribFlagColor);
  // Stride 0 reads the packed client arrays directly: two floats per corner and four per colour.
  qkgl::glVertexAttribPointer(kCCVertexAttribPosition, 2, qkgl::GL_FLOAT, qkgl::GL_FALSE, 0, squareVertices_);
  qkgl::glVertexAttribPointer(kCCVertexAttribColor, 4, qkgl::GL_FLOAT, qkgl::GL_FALSE, 0, squareColors_);
  // GL receives the function that ccBlendForSource derives from the stored one and the opaque
  // flag, not blendFunc_ as stored.
  const ccBlendFunc blend = ccBlendForSource(blendFunc_, drawsOpaque());
  ccGLBlendFunc(blend.src, blend.dst);
  // The strip is drawn through the occlusion result, and every draw adds one to the shared
  // draw-call counter.
  ccDrawInCrop(occlusion, [] {
    qkgl::glDrawArrays(qkgl::GL_TRIANGLE_STRIP, 0, 4);
    ++ccDrawCallCounter;
  });
}

// ---- the colour part ----

void CCLayerColor::setColor(const ccColor3B& color) {
  // The setters recompute the float corners at once, so draw never converts bytes.
  color_ = color;
  updateColor();
}

ccColor3B CCLayerColor::getColor() const { return color_; }

uint8_t CCLayerColor::getOpacity() const { return opacity_; }

void CCLayerColor::setOpacity(uint8_t opacity) {
  opacity_ = opacity;
  updateColor();
}

void CCLayerColor::setOpacityModifyRGB(bool) {}

bool CCLayerColor::isOpacityModifyRGB() const { return false; }

// ---- the blend part ----

void CCLayerColor::setBlendFunc(const ccBlendFunc& blendFunc) { blendFunc_ = blendFunc; }

ccBlendFunc CCLayerColor::getBlendFunc() const { return blendFunc_; }

}  // namespace scene2d
