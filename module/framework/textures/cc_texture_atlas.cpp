/*
 * Keeps a CPU-side array of textured quads and a matching index array, mirrored into two GL
 * buffers (vertices, indices). initForTexture must run first: it allocates and zeroes both arrays,
 * builds the indices, generates the buffers, uploads them whole and registers the foreground
 * observer. Quad edits change only the CPU array and set dirty_. The next draw sends quads with
 * glBufferSubData before drawing and then clears the flag. resizeCapacity reallocates both arrays,
 * rebuilds the indices and re-uploads both buffers at the new size, and the destructor undoes what
 * initForTexture set up.
 */
#include "module/framework/textures/cc_texture_atlas.h"

#include <algorithm>
#include <cstring>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/gl/cc_draw_call_counter.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/input/cc_notification_center.h"
#include "module/framework/textures/cc_texture2d.h"

namespace scene2d {
namespace {

using namespace qkgl;

constexpr char kComeToForeground[] = "event_come_to_foreground";
// 96 bytes a quad, as the tests expect: four vertices, each three position floats, four colour
// bytes and two texture floats.
constexpr size_t kQuadBytes = sizeof(TexturedQuad);
// Six 16-bit indices, two triangles, make 12 bytes for each quad.
constexpr size_t kIndexBytes = 6 * sizeof(uint16_t);

// The block resized to `bytes`, the added bytes zeroed; false when it
// cannot be had (the old block then stays).
bool resizeBlock(void*& block, size_t oldBytes, size_t bytes) {
  // A size of zero frees the block and nulls the pointer, so the caller never keeps whatever
  // realloc would return for zero bytes.
  if (bytes == 0) {
    qkcrt::free(block);
    block = nullptr;
    return true;
  }
  // On failure realloc leaves the old block allocated, and it stays in `block` for the caller to
  // free.
  void* resized = qkcrt::realloc(block, bytes);
  if (!resized) return false;
  // Only the grown tail is zeroed; growing from 4 to 6 quads clears bytes 384 to 575 and leaves
  // the first 384 as they were.
  if (bytes > oldBytes) std::memset(static_cast<char*>(resized) + oldBytes, 0, bytes - oldBytes);
  block = resized;
  return true;
}

// A byte offset into the bound buffer, as GL takes it.
const void* bufferOffset(size_t bytes) { return reinterpret_cast<const void*>(uintptr_t(bytes)); }

}  // namespace

CCTextureAtlas::~CCTextureAtlas() {
  freeArrays();
  glDeleteBuffers(2, buffers_);
  if (texture_) texture_->release();
  // Removing the observer stops any later post of the notification from calling into a destroyed
  // atlas.
  CCNotificationCenter::shared()->removeObserver(this, kComeToForeground);
}

void CCTextureAtlas::freeArrays() {
  qkcrt::free(quads_);
  qkcrt::free(indices_);
  quads_ = nullptr;
  indices_ = nullptr;
}

// ---- slots 4-9 ----

uint32_t CCTextureAtlas::totalQuadCount() const { return totalQuads_; }

uint32_t CCTextureAtlas::quadCapacity() const { return capacity_; }

CCTexture2D* CCTextureAtlas::texture() const { return texture_; }

// Retaining before releasing keeps the texture alive when the same texture is passed again and the
// atlas holds its only reference.
void CCTextureAtlas::replaceTexture(CCTexture2D* texture) {
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
}

TexturedQuad* CCTextureAtlas::quadsForWriting() {
  // Writers change quads behind the atlas's back, so the flag is set here to make the next draw
  // resend them.
  dirty_ = true;
  return quads_;
}

void CCTextureAtlas::replaceQuadArray(TexturedQuad* quads) { quads_ = quads; }

// ---- making ----

bool CCTextureAtlas::initForTexture(CCTexture2D* texture, uint32_t capacity) {
  capacity_ = capacity;
  totalQuads_ = 0;
  replaceTexture(texture);
  // With capacity 0, malloc may return null, so a null result is treated as failure only for a
  // non-zero capacity.
  quads_ = static_cast<TexturedQuad*>(qkcrt::malloc(capacity * kQuadBytes));
  indices_ = static_cast<uint16_t*>(qkcrt::malloc(capacity * kIndexBytes));
  if ((!quads_ || !indices_) && capacity != 0) {
    freeArrays();
    // This drops the retain taken just above, so a failed init holds no texture.
    replaceTexture(nullptr);
    capacity_ = 0;
    return false;
  }
  // Zeroing leaves every quad that is never written with all fields 0.
  if (quads_) std::memset(quads_, 0, capacity * kQuadBytes);
  if (indices_) std::memset(indices_, 0, capacity * kIndexBytes);
  CCNotificationCenter::shared()->addObserver(this, ccNotificationSel(&CCTextureAtlas::rebuildBuffers),
                                              kComeToForeground, nullptr);
  // The indices must exist before uploadBuffers, because the index buffer is filled once from them
  // and drawn from unchanged afterwards.
  buildIndices();
  glGenBuffers(2, buffers_);
  uploadBuffers();
  dirty_ = true;
  return true;
}

void CCTextureAtlas::buildIndices() {
  // Indices are 16 bits wide: quads from 16384 on cannot be reached.
  for (uint32_t i = 0; i < capacity_; ++i) {
    // Quad i uses vertices 4i to 4i+3. For i = 2 the six indices are 8, 9, 10, 11, 10, 9: two
    // triangles sharing vertices 9 and 10.
    const auto first = uint16_t(4 * i);
    uint16_t* six = indices_ + 6 * size_t(i);
    six[0] = first;
    six[1] = uint16_t(first + 1);
    six[2] = uint16_t(first + 2);
    six[3] = uint16_t(first + 3);
    six[4] = uint16_t(first + 2);
    six[5] = uint16_t(first + 1);
  }
}

void CCTextureAtlas::uploadBuffers() {
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  // Both buffers get the whole capacity, not only the quads in use, so that later glBufferSubData
  // calls at any quad offset stay inside the buffer.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_ * kQuadBytes), quads_, GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(capacity_ * kIndexBytes), indices_, GL_STATIC_DRAW);
  // Both targets are left unbound, so other GL users do not inherit this atlas's buffers.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void CCTextureAtlas::rebuildBuffers(CCObject*) {
  // The old names belong to a context that is gone: new ones, not deletes.
  glGenBuffers(2, buffers_);
  // The fresh buffers are filled from the CPU arrays, which have kept every quad through the
  // context loss.
  uploadBuffers();
  dirty_ = true;
}

// ---- quads ----
// An index outside the arrays changes nothing: it would write past them.

void CCTextureAtlas::updateQuad(const TexturedQuad& quad, uint32_t index) {
  if (index >= capacity_) return;
  quads_[index] = quad;
  // The count of quads in use grows to cover the index. With 2 in use, index 7 gives 8, and quads
  // 2 to 6 keep whatever they held.
  totalQuads_ = std::max(totalQuads_, index + 1);
  dirty_ = true;
}

void CCTextureAtlas::insertQuad(const TexturedQuad& quad, uint32_t index) {
  // Needs a free slot and an index no greater than the count; an index equal to the count appends.
  if (totalQuads_ >= capacity_ || index > totalQuads_) return;
  // memmove handles the overlap. Inserting at 1 of 8 shifts quads 1 to 7 into slots 2 to 8 before
  // the new quad is written.
  std::memmove(quads_ + index + 1, quads_ + index, (totalQuads_ - index) * kQuadBytes);
  ++totalQuads_;
  quads_[index] = quad;
  dirty_ = true;
}

void CCTextureAtlas::removeQuad(uint32_t index) {
  if (index >= totalQuads_) return;
  // Moves total - index - 1 quads down: removing 0 of 9 moves 8. The last slot keeps a stale copy
  // beyond the new count.
  std::memmove(quads_ + index, quads_ + index + 1, (totalQuads_ - index - 1) * kQuadBytes);
  --totalQuads_;
  dirty_ = true;
}

// Capacity, contents and the dirty flag stay as they are; only the count of quads in use becomes
// 0.
void CCTextureAtlas::clearQuads() { totalQuads_ = 0; }

bool CCTextureAtlas::resizeCapacity(uint32_t capacity) {
  // The same capacity returns at once, with no reallocation and no GL calls.
  if (capacity == capacity_) return true;
  const uint32_t old = capacity_;
  // Quads beyond the new capacity are no longer counted: shrinking from 10 in use to 4 keeps 4.
  totalQuads_ = std::min(totalQuads_, capacity);
  capacity_ = capacity;
  void* quads = quads_;
  void* indices = indices_;
  // The members are updated after each resize, even if the other one then fails, so that
  // freeArrays frees the blocks that actually exist.
  const bool quadsResized = resizeBlock(quads, old * kQuadBytes, capacity * kQuadBytes);
  quads_ = static_cast<TexturedQuad*>(quads);
  const bool indicesResized = resizeBlock(indices, old * kIndexBytes, capacity * kIndexBytes);
  indices_ = static_cast<uint16_t*>(indices);
  if (!quadsResized || !indicesResized) {
    freeArrays();
    totalQuads_ = capacity_ = 0;
    return false;
  }
  // The indices are rebuilt across the whole new capacity, because grown room is only zeroed. Both
  // buffers are then remade at the new sizes.
  buildIndices();
  uploadBuffers();
  dirty_ = true;
  return true;
}

// ---- drawing ----

// Binds the texture, the vertex buffer (sending quads [first, first + count)
// first when they have changed), the vertex layout and the index buffer.
void CCTextureAtlas::bindForDrawing(uint32_t first, uint32_t count) {
  // With no texture, name 0 is bound.
  ccGLBindTexture2D(texture_ ? texture_->glName() : 0);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  if (dirty_) {
    // Only the range about to be drawn is sent: first 1 and count 1 send 96 bytes from byte offset
    // 96.
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * kQuadBytes), GLsizeiptr(count * kQuadBytes), quads_ + first);
    dirty_ = false;
  }
  // The attribute offsets point into the bound vertex buffer, using TexturedVertex's layout with
  // one vertex as the stride.
  ccGLSetVertexAttribs(kCCVertexAttribFlagPosColorTex);
  glVertexAttribPointer(kCCVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, sizeof(TexturedVertex),
                        bufferOffset(offsetof(TexturedVertex, position)));
  glVertexAttribPointer(kCCVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TexturedVertex),
                        bufferOffset(offsetof(TexturedVertex, color)));
  glVertexAttribPointer(kCCVertexAttribTexCoords, 2, GL_FLOAT, GL_FALSE, sizeof(TexturedVertex),
                        bufferOffset(offsetof(TexturedVertex, texCoords)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
}

void CCTextureAtlas::drawQuadRange(uint32_t count, uint32_t first) {
  // Quads outside the arrays are neither sent nor drawn.
  if (first >= capacity_) return;
  // The count is clamped to capacity, not to the quads in use: capacity 3, first 1 and count 5
  // draw 2 quads.
  count = std::min(count, capacity_ - first);
  // A zero count makes no GL calls and adds nothing to the draw counter.
  if (count == 0) return;
  bindForDrawing(first, count);
  // Six indices a quad, starting first * 12 bytes into the index buffer: first 1 reads from byte
  // 12.
  glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, bufferOffset(first * kIndexBytes));
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  ++ccDrawCallCounter;
}

// An empty run list, or an atlas with no quads in use, binds and draws nothing.
void CCTextureAtlas::drawQuadRuns(const std::vector<std::pair<uint32_t, uint32_t>>& runs) {
  if (runs.empty() || totalQuads_ == 0) return;
  // All quads in use are sent at once when dirty, because the runs may touch any of them.
  bindForDrawing(0, totalQuads_);
  for (const auto& [first, count] : runs) {
    if (first >= totalQuads_) continue;
    // Runs are clamped to the quads in use: with 5 in use, run (3, 10) draws 2 quads. Runs
    // starting at or past the count are skipped.
    const uint32_t n = std::min(count, totalQuads_ - first);
    glDrawElements(GL_TRIANGLES, GLsizei(n * 6), GL_UNSIGNED_SHORT, bufferOffset(first * kIndexBytes));
    // Each run is counted as its own draw call.
    ++ccDrawCallCounter;
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace scene2d
