/*
 * Records a scene's sprites, sprite batches and colour layers as window-space quads, then redraws
 * them with direct GL calls. The constructor resolves every entry point and builds the program,
 * buffers and a 1x1 white texture. capture walks the node tree through visit, which feeds add and
 * addCropped; these append quads and group neighbours that share texture, blend and crop into
 * runs. capture then uploads the vertex and index buffers, and draw issues one glDrawElements per
 * run. Each public step ends in handBack, because these calls change GL state behind the GL
 * layer's shadow copy.
 */
#include "module/game/bench/raw_gl_frame.h"

#include "module/engine/gl/gl_object_map.h"
#include "module/engine/gl/gl_state.h"
#include "module/engine/gl/gl_types.h"
#include "module/framework/base/cc_affine_transform.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/frame/cc_occlusion_plan.h"
#include "module/framework/gl/cc_opaque_draw.h"
#include "module/framework/platform/cc_egl_view_protocol.h"
#include "module/framework/nodes/cc_layer_color.h"
#include "module/framework/sprites/cc_sprite.h"
#include "module/framework/sprites/cc_sprite_batch_node.h"
#include "module/framework/textures/cc_texture2d.h"
#include "module/framework/textures/cc_texture_atlas.h"

using namespace qkgl;
using namespace scene2d;

namespace {

// Mesa's entry points, looked up once.
struct Mesa {
  GLuint (*createShader)(GLenum);
  void (*shaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*);
  void (*compileShader)(GLuint);
  GLuint (*createProgram)();
  void (*attachShader)(GLuint, GLuint);
  void (*bindAttribLocation)(GLuint, GLuint, const GLchar*);
  void (*linkProgram)(GLuint);
  void (*deleteShader)(GLuint);
  void (*deleteProgram)(GLuint);
  GLint (*getUniformLocation)(GLuint, const GLchar*);
  void (*useProgram)(GLuint);
  void (*uniformMatrix4fv)(GLint, GLsizei, GLboolean, const GLfloat*);
  void (*uniform1i)(GLint, GLint);
  void (*genBuffers)(GLsizei, GLuint*);
  void (*deleteBuffers)(GLsizei, const GLuint*);
  void (*bindBuffer)(GLenum, GLuint);
  void (*bufferData)(GLenum, GLsizeiptr, const void*, GLenum);
  void (*genTextures)(GLsizei, GLuint*);
  void (*deleteTextures)(GLsizei, const GLuint*);
  void (*bindTexture)(GLenum, GLuint);
  void (*activeTexture)(GLenum);
  void (*texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
  void (*texParameteri)(GLenum, GLenum, GLint);
  void (*enable)(GLenum);
  void (*disable)(GLenum);
  void (*blendFunc)(GLenum, GLenum);
  void (*enableVertexAttribArray)(GLuint);
  void (*vertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*);
  void (*drawElements)(GLenum, GLsizei, GLenum, const void*);
  void (*clear)(GLbitfield);
  void (*scissor)(GLint, GLint, GLsizei, GLsizei);
  void (*finish)();
};

Mesa g_mesa;

template <class Function>
void bind(RawGLLookup gl, Function& out, const char* name) {
  // The lookup returns an untyped pointer, which is cast to the member's own function type; the
  // template deduces that type from the member.
  out = reinterpret_cast<Function>(gl(name));
}

void bindMesa(RawGLLookup gl) {
  bind(gl, g_mesa.createShader, "glCreateShader");
  bind(gl, g_mesa.shaderSource, "glShaderSource");
  bind(gl, g_mesa.compileShader, "glCompileShader");
  bind(gl, g_mesa.createProgram, "glCreateProgram");
  bind(gl, g_mesa.attachShader, "glAttachShader");
  bind(gl, g_mesa.bindAttribLocation, "glBindAttribLocation");
  bind(gl, g_mesa.linkProgram, "glLinkProgram");
  bind(gl, g_mesa.deleteShader, "glDeleteShader");
  bind(gl, g_mesa.deleteProgram, "glDeleteProgram");
  bind(gl, g_mesa.getUniformLocation, "glGetUniformLocation");
  bind(gl, g_mesa.useProgram, "glUseProgram");
  bind(gl, g_mesa.uniformMatrix4fv, "glUniformMatrix4fv");
  bind(gl, g_mesa.uniform1i, "glUniform1i");
  bind(gl, g_mesa.genBuffers, "glGenBuffers");
  bind(gl, g_mesa.deleteBuffers, "glDeleteBuffers");
  bind(gl, g_mesa.bindBuffer, "glBindBuffer");
  bind(gl, g_mesa.bufferData, "glBufferData");
  bind(gl, g_mesa.genTextures, "glGenTextures");
  bind(gl, g_mesa.deleteTextures, "glDeleteTextures");
  bind(gl, g_mesa.bindTexture, "glBindTexture");
  bind(gl, g_mesa.activeTexture, "glActiveTexture");
  bind(gl, g_mesa.texImage2D, "glTexImage2D");
  bind(gl, g_mesa.texParameteri, "glTexParameteri");
  bind(gl, g_mesa.enable, "glEnable");
  bind(gl, g_mesa.disable, "glDisable");
  bind(gl, g_mesa.blendFunc, "glBlendFunc");
  bind(gl, g_mesa.enableVertexAttribArray, "glEnableVertexAttribArray");
  bind(gl, g_mesa.vertexAttribPointer, "glVertexAttribPointer");
  bind(gl, g_mesa.drawElements, "glDrawElements");
  bind(gl, g_mesa.clear, "glClear");
  bind(gl, g_mesa.scissor, "glScissor");
  bind(gl, g_mesa.finish, "glFinish");
}

// The framework's sprite program, as plain as it gets.
constexpr const char* kVertexShader =
    "attribute vec4 a_position; attribute vec2 a_uv; attribute vec4 a_colour; uniform mat4 u_projection;"
    "varying lowp vec4 v_colour; varying mediump vec2 v_uv;"
    "void main() { gl_Position = u_projection * a_position; v_colour = a_colour; v_uv = a_uv; }";
constexpr const char* kFragmentShader =
    "varying lowp vec4 v_colour; varying mediump vec2 v_uv; uniform sampler2D u_texture;"
    "void main() { gl_FragColor = v_colour * texture2D(u_texture, v_uv); }";
// Attribute slots fixed before linking; draw enables and points exactly these three.
constexpr GLuint kPosition = 0, kColour = 1, kUV = 2;

// Compile status is not queried; the shader name is returned either way.
GLuint compiled(GLenum kind, const char* source) {
  const GLuint shader = g_mesa.createShader(kind);
  g_mesa.shaderSource(shader, 1, &source, nullptr);
  g_mesa.compileShader(shader);
  return shader;
}

// Applies the 2D affine transform to each corner: x' = a*x + c*y + tx, y' = b*x + d*y + ty. For
// example a = d = 1, b = c = 0, tx = 10 turns (5, 7) into (15, 7). Depth is forced to 0.
TexturedQuad placed(TexturedQuad quad, const CCAffineTransform& t) {
  for (TexturedVertex* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
    const float x = v->position.x, y = v->position.y;
    v->position.x = t.a * x + t.c * y + t.tx;
    v->position.y = t.b * x + t.d * y + t.ty;
    v->position.z = 0.0f;
  }
  return quad;
}

GLuint driverTexture(const CCTexture2D* texture) {
  // The framework's texture name is translated into the driver's name; a null texture gives 0, the
  // GL name for no texture.
  return texture ? QkGLObjectMapName(&g_qkGLTextures, texture->glName()) : 0;
}

}  // namespace

RawGLFrame::RawGLFrame(RawGLLookup lookup, float width, float height) : width_(width), height_(height) {
  bindMesa(lookup);
  const GLuint vertex = compiled(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = compiled(GL_FRAGMENT_SHADER, kFragmentShader);
  program_ = g_mesa.createProgram();
  g_mesa.attachShader(program_, vertex);
  g_mesa.attachShader(program_, fragment);
  // Attribute locations only take effect at link time, so these calls must come before
  // linkProgram.
  g_mesa.bindAttribLocation(program_, kPosition, "a_position");
  g_mesa.bindAttribLocation(program_, kColour, "a_colour");
  g_mesa.bindAttribLocation(program_, kUV, "a_uv");
  g_mesa.linkProgram(program_);
  // Deleting attached shaders only flags them under GL rules; they go with the program.
  g_mesa.deleteShader(vertex);
  g_mesa.deleteShader(fragment);
  projectionUniform_ = g_mesa.getUniformLocation(program_, "u_projection");
  GLuint buffers[2];
  g_mesa.genBuffers(2, buffers);
  vertexBuffer_ = buffers[0];
  indexBuffer_ = buffers[1];
  // A white texel, so that colour layers drawn through the textured shader get their vertex colour
  // unchanged.
  const uint8_t white[4] = {255, 255, 255, 255};
  g_mesa.genTextures(1, &white_);
  g_mesa.bindTexture(GL_TEXTURE_2D, white_);
  g_mesa.texImage2D(GL_TEXTURE_2D, 0, GLint(GL_RGBA), 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter uses mipmaps, and without them the texture would be incomplete
  // and sample as black; NEAREST needs only level 0.
  g_mesa.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(GL_NEAREST));
  // The raw calls above rebound the texture and the program, so the GL layer's shadowed state is
  // sent again.
  handBack();
}

RawGLFrame::~RawGLFrame() {
  const GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
  g_mesa.deleteBuffers(2, buffers);
  g_mesa.deleteTextures(1, &white_);
  g_mesa.deleteProgram(program_);
  handBack();
}

void RawGLFrame::add(const TexturedQuad& quad, uint32_t texture, ccBlendFunc blend, const ccDrawOcclusion* occlusion) {
  // Without occlusion, or when it is not cropped, an empty box is passed, and draw turns the
  // scissor off for it.
  addCropped(quad, texture, blend, occlusion && occlusion->cropped ? occlusion->shown : ccPixelBox{});
  // A crop split in two adds the same quad a second time, clipped to the upper part.
  if (occlusion && !occlusion->shownAbove.empty()) addCropped(quad, texture, blend, occlusion->shownAbove);
}

void RawGLFrame::addCropped(const TexturedQuad& quad, uint32_t texture, ccBlendFunc blend, const ccPixelBox& crop) {
  // A quad joins the last run only if texture, both blend factors and crop all match; because
  // quads_ only grows at the end, a run's quads stay contiguous from first.
  const bool joins = !runs_.empty() && runs_.back().texture == texture && runs_.back().blend.src == blend.src &&
                     runs_.back().blend.dst == blend.dst && runs_.back().crop == crop;
  if (joins)
    ++runs_.back().count;
  else
    runs_.push_back(Run{texture, blend, uint32_t(quads_.size()), 1, crop});
  quads_.push_back(quad);
}

// Depth first as the node tree draws: children below zero, the node,
// then the rest. A batch draws its atlas and none of its children.
void RawGLFrame::visit(CCNode* node) {
  // An invisible node hides its whole subtree: neither it nor any child is visited.
  if (!node->isVisible()) return;
  CCArray* children = node->getChildren();
  size_t next = 0;
  if (children) {
    for (; next < children->count(); ++next) {
      auto* child = static_cast<CCNode*>(children->objectAtIndex(uint32_t(next)));
      // The first child with z order 0 or more ends this pass; it and every later child are
      // visited after the node itself.
      if (child->getZOrder() >= 0) break;
      visit(child);
    }
  }
  if (auto* batch = dynamic_cast<CCSpriteBatchNode*>(node)) {
    CCTextureAtlas* atlas = batch->getTextureAtlas();
    const CCTexture2D* texture = atlas->texture();
    bool opaque = texture && texture->isOpaque();
    // The batch counts as opaque only if its texture is opaque and every quad's colours are too; a
    // null texture makes it non-opaque.
    for (uint32_t i = 0; i < atlas->totalQuadCount(); ++i) opaque = opaque && ccQuadColoursOpaque(atlas->quads()[i]);
    const CCAffineTransform t = batch->localToWorldTransform();
    const ccBlendFunc blend = ccBlendForSource(batch->getBlendFunc(), opaque);
    const ccDrawOcclusion* occlusion = planned_ ? plan_.find(batch) : nullptr;
    // A hidden batch draws nothing, and its children are never visited in any case.
    if (occlusion && occlusion->hidden) return;
    // Every quad is drawn by default; when the plan hides some, all start false and only the
    // plan's quad runs are set true, clipped at the atlas size.
    std::vector<bool> drawn(atlas->totalQuadCount(), !(occlusion && occlusion->someQuadsHidden));
    if (occlusion && occlusion->someQuadsHidden)
      for (const auto& [first, count] : occlusion->quadRuns)
        for (uint32_t i = first; i < first + count && i < drawn.size(); ++i) drawn[i] = true;
    for (uint32_t i = 0; i < atlas->totalQuadCount(); ++i)
      if (drawn[i]) add(placed(atlas->quads()[i], t), driverTexture(texture), blend, occlusion);
    return;
  }
  // Nodes outside the plan, or any node when capture had no view, get no occlusion and are drawn
  // whole.
  const ccDrawOcclusion* occlusion = planned_ ? plan_.find(node) : nullptr;
  if (occlusion && occlusion->hidden) {
    // Left out as the frame left it out; its children are drawn.
  } else if (auto* sprite = dynamic_cast<CCSprite*>(node); sprite && !sprite->getBatchNode() && sprite->getTexture()) {
    add(placed(sprite->getQuad(), sprite->localToWorldTransform()), driverTexture(sprite->getTexture()),
        ccBlendForSource(sprite->getBlendFunc(), sprite->drawsOpaque()), occlusion);
  } else if (auto* layer = dynamic_cast<CCLayerColor*>(node);
             layer && !ccDrawLeavesPixels(layer->getBlendFunc(), layer->drawsTransparent())) {
    const CCSize& size = layer->getContentSize();
    const ccColor3B colour = layer->getColor();
    const TexturedVertex::Color c{colour.r, colour.g, colour.b, layer->getOpacity()};
    // A rectangle from the node's origin to its content size in the layer's colour and opacity,
    // sampled at texel (0, 0) of the white texture.
    TexturedQuad quad{};
    quad.bl = {{0, 0, 0}, c, {0, 0}};
    quad.br = {{size.width, 0, 0}, c, {0, 0}};
    quad.tl = {{0, size.height, 0}, c, {0, 0}};
    quad.tr = {{size.width, size.height, 0}, c, {0, 0}};
    add(placed(quad, layer->localToWorldTransform()), white_, ccBlendForSource(layer->getBlendFunc(), layer->drawsOpaque()),
        occlusion);
  }
  // Continues from the first child that was not drawn below the node.
  if (children)
    for (; next < children->count(); ++next) visit(static_cast<CCNode*>(children->objectAtIndex(uint32_t(next))));
}

void RawGLFrame::capture(CCNode* scene, const CCEGLViewProtocol* view) {
  quads_.clear();
  runs_.clear();
  // Occlusion is looked up only when a view is given; without one every visible quad is kept.
  planned_ = view != nullptr;
  if (view) ccPlanOcclusion(scene, *view, true, &plan_);
  visit(scene);
  // The plan is only needed during the walk.
  plan_.clear();
  std::vector<uint16_t> indices;
  // Each quad's four vertices become two triangles, on corners 0,1,2 and 3,2,1 in memory order.
  // For quad 2 the base is 8, which gives 8,9,10,11,10,9.
  for (uint16_t i = 0; i < quads_.size(); ++i) {
    const uint16_t at = uint16_t(i * 4);
    for (uint16_t corner : {0, 1, 2, 3, 2, 1}) indices.push_back(uint16_t(at + corner));
  }
  g_mesa.bindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  g_mesa.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads_.size() * sizeof(TexturedQuad)), quads_.data(), GL_STATIC_DRAW);
  g_mesa.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  // The index buffer's size is in bytes: two per uint16_t index.
  g_mesa.bufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
  handBack();
}

void RawGLFrame::draw(const ccFrameClear& clear) {
  // Column-major matrix that maps point coordinates to clip space: x' = 2x/width - 1 and y' =
  // 2y/height - 1. With width 480, x = 0 gives -1, x = 240 gives 0 and x = 480 gives 1.
  const float projection[16] = {2.0f / width_, 0, 0, 0, 0, 2.0f / height_, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
  // The scissor test is turned off first so that the whole-frame clear reaches every pixel.
  g_mesa.disable(GL_SCISSOR_TEST);
  if (clear.whole) g_mesa.clear(clear.whole);
  for (const ccPixelBox& b : clear.colourBands) {
    // Empty bands are skipped; the others clear only colour inside their scissor box.
    if (b.empty()) continue;
    g_mesa.enable(GL_SCISSOR_TEST);
    g_mesa.scissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    g_mesa.clear(GL_COLOR_BUFFER_BIT);
  }
  g_mesa.useProgram(program_);
  g_mesa.uniformMatrix4fv(projectionUniform_, 1, GL_FALSE, projection);
  g_mesa.bindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  g_mesa.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  for (GLuint attribute : {kPosition, kColour, kUV}) g_mesa.enableVertexAttribArray(attribute);
  g_mesa.vertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(TexturedVertex), nullptr);
  // Colour is four unsigned bytes normalised to 0..1; the offsets are byte offsets into the bound
  // vertex buffer.
  g_mesa.vertexAttribPointer(kColour, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TexturedVertex),
                             reinterpret_cast<const void*>(offsetof(TexturedVertex, color)));
  g_mesa.vertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(TexturedVertex),
                             reinterpret_cast<const void*>(offsetof(TexturedVertex, texCoords)));
  g_mesa.activeTexture(GL_TEXTURE0);
  // The tracked flag matches the glEnable below, so GL_BLEND changes only when a run's opacity
  // differs from the previous run's.
  bool blending = true;
  g_mesa.enable(GL_BLEND);
  for (const Run& run : runs_) {
    // ONE, ZERO replaces the destination, so blending is switched off for it instead of being set.
    const bool opaque = run.blend.src == GL_ONE && run.blend.dst == GL_ZERO;
    if (opaque == blending) {
      blending = !opaque;
      (blending ? g_mesa.enable : g_mesa.disable)(GL_BLEND);
    }
    if (blending) g_mesa.blendFunc(run.blend.src, run.blend.dst);
    // An empty crop means no clipping; otherwise the scissor box is the crop's corners turned into
    // origin and size.
    if (run.crop.empty()) {
      g_mesa.disable(GL_SCISSOR_TEST);
    } else {
      g_mesa.enable(GL_SCISSOR_TEST);
      g_mesa.scissor(run.crop.x0, run.crop.y0, run.crop.x1 - run.crop.x0, run.crop.y1 - run.crop.y0);
    }
    g_mesa.bindTexture(GL_TEXTURE_2D, run.texture);
    // Each quad owns six 2-byte indices, so a run's offset into the index buffer is first * 12
    // bytes. A run starting at quad 3 reads from byte 36.
    g_mesa.drawElements(GL_TRIANGLES, GLsizei(run.count * 6), GL_UNSIGNED_SHORT,
                        reinterpret_cast<const void*>(uintptr_t(run.first) * 12));
  }
  g_mesa.disable(GL_SCISSOR_TEST);
  // Blocks until the GPU has finished every draw above, so that timing covers the rasterisation.
  g_mesa.finish();
}

// Sends every state the GL layer shadows, to undo the bindings and enables changed by the direct
// calls.
void RawGLFrame::handBack() { QkGLStateSendAll(g_qkGLState); }
