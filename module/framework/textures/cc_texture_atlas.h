// One texture and a growable array of textured quads, kept in a GL vertex
// buffer with a fixed index buffer, so that any run of the quads draws in
// one call. The storage behind sprite batches and bitmap-font labels.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "module/engine/gl/gl_types.h"
#include "module/framework/base/cc_object.h"
#include "module/framework/textures/textured_quad.h"

namespace scene2d {

class CCTexture2D;

class CCTextureAtlas : public CCObject {
 public:
  CCTextureAtlas() = default;
  // Frees both arrays, deletes both buffers, releases the texture and
  // stops observing.
  ~CCTextureAtlas() override;

  // Slots 4-9.
  virtual uint32_t totalQuadCount() const;
  virtual uint32_t quadCapacity() const;
  virtual CCTexture2D* texture() const;
  // Retains the new texture before it releases the old one.
  virtual void replaceTexture(CCTexture2D* texture);
  // The quad array, marked changed, for callers that write quads in place.
  virtual TexturedQuad* quadsForWriting();
  virtual void replaceQuadArray(TexturedQuad* quads);

  // Room for `capacity` quads, none in use. False when the arrays cannot
  // be had; the texture is then released again.
  bool initForTexture(CCTexture2D* texture, uint32_t capacity);

  // The quad at that index; the quads in use reach at least to it.
  void updateQuad(const TexturedQuad& quad, uint32_t index);
  // The quads from the index on move up by one; the caller has made room.
  void insertQuad(const TexturedQuad& quad, uint32_t index);
  // The quads after the index move down by one.
  void removeQuad(uint32_t index);
  void clearQuads();
  // Quads in use beyond the new capacity go. False when the arrays cannot
  // be had: the atlas is then empty, with no capacity.
  bool resizeCapacity(uint32_t capacity);
  // One draw call of `count` quads from `first` on; the changed quads of
  // that range are sent first.
  void drawQuadRange(uint32_t count, uint32_t first);
  // Every quad sent when any changed, then a draw for each run (first,
  // count) of quads, in order.
  void drawQuadRuns(const std::vector<std::pair<uint32_t, uint32_t>>& runs);
  // New GL buffers filled from the arrays (the "event_come_to_foreground"
  // observer; nothing posts it).
  void rebuildBuffers(CCObject* ignored);

  const TexturedQuad* quads() const { return quads_; }
  const uint16_t* indices() const { return indices_; }
  bool isDirty() const { return dirty_; }

 private:
  void buildIndices();
  void uploadBuffers();
  void freeArrays();
  void bindForDrawing(uint32_t first, uint32_t count);

  uint16_t* indices_ = nullptr;
  qkgl::GLuint buffers_[2] = {};  // vertices, indices
  bool dirty_ = false;
  uint32_t totalQuads_ = 0;
  uint32_t capacity_ = 0;
  CCTexture2D* texture_ = nullptr;
  TexturedQuad* quads_ = nullptr;
};

}  // namespace scene2d
