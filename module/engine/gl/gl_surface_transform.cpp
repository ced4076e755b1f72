/*
 * Keeps one process-wide transform from the caller's virtual drawing area to the host surface, and
 * applies it to the GL calls that carry coordinates. QkGLSurfaceChanged rebuilds the transform
 * from the surface size and rotation and the virtual settings, at setup and on the host's
 * size-changed event. QkGLTransformPoint maps points with it, and the viewport and scissor
 * wrappers map both corners of a rectangle through it. While letterbox bars show, clears and
 * scissors are held to the drawing area between them, and the bars are cleared black when a change
 * produces them. The matrix-mode wrapper records the mode so that projection loads get the
 * rotation put in front.
 */
#include "module/engine/gl/gl_surface_transform.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_framebuffers.h"
#include "module/engine/gl/gl_host_surface.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_state.h"

using namespace qkgl;

namespace {

constexpr int32_t kBlitByDevice = 4;  // the device's own orientation

QkGLSurfaceTransform g_transform = {0, 0, 0, 0, 0, 0, QK_GL_SCALE_ONE, QK_GL_SCALE_ONE, 0, 0};
QkGLRect g_viewport = {0, 0, 0, 0};
bool g_viewportGiven = false;
GLenum g_matrixMode = GL_MODELVIEW;

// The transform is integer arithmetic in 32 bits, as the drawing code was
// tuned for; products wrap instead of being undefined, and a division by
// zero gives 0 (callers skip the steps that would divide by zero).
int32_t mul32(int32_t a, int32_t b) { return int32_t(int64_t(a) * b); }
int32_t div32(int32_t a, int32_t b) {
  if (b == 0) return 0;
  // A divisor of -1 negates through 64 bits, so the most negative value wraps instead of
  // overflowing the division.
  if (b == -1) return int32_t(-int64_t(a));
  return a / b;
}
int32_t add32(int32_t a, int32_t b) { return int32_t(int64_t(a) + b); }

bool virtualResolution() { return QkGLSettingGet(QK_GL_VIRTUAL_RESOLUTION) != 0; }

// Host event handler: takes width, height and rotation from the event's fields and rebuilds the
// transform; a null field pointer leaves the transform as it was.
int32_t changedCallback(void* systemData, void*) {
  // {0, width, height, rotation, pitch}
  if (const auto* fields = static_cast<const int32_t*>(systemData))
    QkGLSurfaceChanged(fields[1], fields[2], fields[3]);
  return 0;
}

void letterbox(QkGLSurfaceTransform& t, int32_t w, int32_t h, int32_t vw, int32_t vh) {
  // The caller passes sizes already turned by the surface's rotation; turning them back for odd
  // rotations puts the scales and bars on the surface's own axes, so a 768 x 1024 surface at one
  // quarter turn gets 43-pixel bars at the sides.
  if (t.surfaceRotation & 1) {
    std::swap(w, h);
    std::swap(vw, vh);
  }
  if (w == 0 || h == 0 || vw == 0 || vh == 0) return;  // nothing to scale by
  // Compares the two fit ratios in 1/4096: the tighter side stays unscaled and the other shrinks.
  // For 1024 x 768 under 480 x 320, 8738 < 9830, so scaleX stays 4096 and scaleY = (1024*320/480 =
  // 682) * 4096 / 768 = 3637.
  if (div32(mul32(w, QK_GL_SCALE_ONE), vw) < div32(mul32(h, QK_GL_SCALE_ONE), vh)) {
    t.scaleX = QK_GL_SCALE_ONE;
    t.scaleY = div32(mul32(div32(mul32(w, vh), vw), QK_GL_SCALE_ONE), h);
  } else {
    t.scaleY = QK_GL_SCALE_ONE;
    t.scaleX = div32(mul32(div32(mul32(h, vw), vh), QK_GL_SCALE_ONE), w);
  }
  // Each bar is half the unused length: (768 - 3637*768/4096) / 2 = (768 - 681) / 2 = 43; the
  // unscaled side gets 0.
  t.barWidth = (w - div32(mul32(t.scaleX, w), QK_GL_SCALE_ONE)) / 2;
  t.barHeight = (h - div32(mul32(t.scaleY, h), QK_GL_SCALE_ONE)) / 2;
}

QkGLRect transformRect(GLint x, GLint y, GLsizei width, GLsizei height) {
  const QkGLPoint a = QkGLTransformPoint({x, y});
  const QkGLPoint b = QkGLTransformPoint({add32(x, width), add32(y, height)});
  // Both corners are mapped and then ordered, so negative sizes or a rotation that swaps corners
  // still give a non-negative size.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The drawing area between the bars, in device pixels.
QkGLRect drawingArea() {
  const QkGLSurfaceTransform& t = g_transform;
  // With 43-pixel bars on 1024 x 768 this is {0, 43, 1024, 682}, one row taller than a mapped full
  // viewport (681) because of rounding.
  return {t.barWidth, t.barHeight, t.surfaceWidth - 2 * t.barWidth, t.surfaceHeight - 2 * t.barHeight};
}

void hostScissor(const QkGLRect& r) { qkapi::glScissor(r.x, r.y, r.width, r.height); }

// A rectangle kept out of the bars.
QkGLRect clampToDrawingArea(QkGLRect r) {
  const QkGLRect area = drawingArea();
  // Each edge is moved in on its own. A mapped scissor {0, -170, 21, 107} gets y = 43 and height
  // 107 - 213 = -106, which the max below turns into 0.
  if (r.x < area.x) {
    r.width -= area.x - r.x;
    r.x = area.x;
  }
  if (r.x + r.width > area.x + area.width) r.width = area.x + area.width - r.x;
  if (r.y < area.y) {
    r.height -= area.y - r.y;
    r.y = area.y;
  }
  if (r.y + r.height > area.y + area.height) r.height = area.y + area.height - r.y;
  // A rectangle wholly inside a bar is empty, not negative (which the
  // driver would refuse with an error the caller never caused).
  r.width = std::max(r.width, 0);
  r.height = std::max(r.height, 0);
  return r;
}

}  // namespace

const QkGLSurfaceTransform& QkGLSurface() { return g_transform; }

int32_t QkGLSurfaceRotation() {
  // While a framebuffer object is bound no rotation applies, so the projection is not turned
  // either.
  if (QkGLFramebufferIsBound()) return 0;
  // The second modulo keeps a negative sum in 0..3.
  return ((g_transform.virtualRotation + g_transform.surfaceRotation) % 4 + 4) % 4;
}

bool QkGLBarsExist() { return g_transform.barWidth != 0 || g_transform.barHeight != 0; }

void QkGLSurfaceSetup() {
  // The caller's viewport is unknown again until its first glViewport.
  g_viewportGiven = false;
  qkapi::qvoSurfaceSetup(qkapi::qvoSurfaceGetInt(QVO_SURFACE_PROP_PIXEL_TYPE), 0, 0, kBlitByDevice);
  // The transform is built before the event is registered, so one exists even if no event comes.
  QkGLSurfaceApply();
  qkapi::qvoSurfaceRegister(QK_SURFACE_EVENT_SIZE_CHANGED, changedCallback, nullptr);
}

void QkGLSurfaceRelease() { qkapi::qvoSurfaceUnRegister(QK_SURFACE_EVENT_SIZE_CHANGED, changedCallback); }

void QkGLSurfaceApply() {
  QkGLSurfaceChanged(qkapi::qvoSurfaceGetInt(QVO_SURFACE_PROP_WIDTH), qkapi::qvoSurfaceGetInt(QVO_SURFACE_PROP_HEIGHT),
                     qkapi::qvoSurfaceGetInt(QVO_SURFACE_PROP_DEVICE_ROTATION));
}

void QkGLSurfaceChanged(int32_t width, int32_t height, int32_t rotation) {
  QkGLSurfaceTransform& t = g_transform;
  // Read before the bars are zeroed below; it decides whether the old scissor is switched off.
  const bool barsBefore = QkGLBarsExist();
  t.surfaceWidth = width;
  t.surfaceHeight = height;
  t.surfaceRotation = rotation;
  t.virtualRotation = 0;
  t.scaleX = t.scaleY = QK_GL_SCALE_ONE;
  t.barWidth = t.barHeight = 0;
  // With the virtual resolution off, drawWidth and drawHeight keep their last values, 0 if never
  // computed.
  if (!virtualResolution()) return;  // the drawing size keeps its value

  int32_t vw = QkGLSettingGet(QK_GL_VIRTUAL_WIDTH);
  int32_t vh = QkGLSettingGet(QK_GL_VIRTUAL_HEIGHT);
  // Degrees fold into 0..359 and then into truncated quarter turns: -90 becomes 270 and 3; 450
  // becomes 90 and 1.
  int32_t degrees = QkGLSettingGet(QK_GL_VIRTUAL_ROTATE) % 360;
  if (degrees < 0) degrees += 360;
  t.virtualRotation = degrees / 90;
  // Sizes are compared in the unturned frame; the draw sizes are swapped back after.
  if (t.virtualRotation & 1) std::swap(vw, vh);
  int32_t w = width, h = height;
  if (rotation & 1) std::swap(w, h);

  bool letterboxed = false;
  // A -1 size follows the surface's aspect: a height of 320 alone on 1024 x 768 gives a width of
  // 1024*320/768 = 426. Two -1 sizes take the surface size, and a zero surface side makes the
  // division give 0.
  if (vw == -1 && vh == -1) {
    t.drawWidth = w;
    t.drawHeight = h;
  } else if (vw == -1) {
    t.drawWidth = div32(mul32(w, vh), h);
    t.drawHeight = vh;
  } else if (vh == -1) {
    t.drawWidth = vw;
    t.drawHeight = div32(mul32(h, vw), w);
  } else {
    t.drawWidth = vw;
    t.drawHeight = vh;
    // Letterboxing applies only when both sizes are given.
    if (QkGLSettingGet(QK_GL_VIRTUAL_LETTERBOX) != 0) {
      letterbox(t, w, h, vw, vh);
      letterboxed = true;
    }
  }
  if (t.virtualRotation & 1) std::swap(t.drawWidth, t.drawHeight);
  // The old bars' scissor goes before the new bars are cleared, so that a
  // change that keeps bars leaves the scissor on the new drawing area.
  if (barsBefore) qkapi::glDisable(GL_SCISSOR_TEST);
  // Clearing the bars also puts the scissor on the new drawing area.
  if (letterboxed && QkGLBarsExist()) QkGLClearLetterbox();
}

QkGLPoint QkGLTransformPoint(QkGLPoint point) {
  if (!virtualResolution()) return point;
  const QkGLSurfaceTransform& t = g_transform;
  // The point is turned within the drawing area, and a and d swap on quarter turns. With a 100 x
  // 50 area, one turn and the point (10, 20), b = 20 and c = 100 - 10 = 90 over a 50 x 100 area,
  // which on a 200 x 100 surface maps to (80, 90).
  int32_t a = t.drawWidth, d = t.drawHeight, b = point.x, c = point.y;
  switch (QkGLSurfaceRotation()) {
    case 1:
      b = point.y;
      c = a - point.x;
      std::swap(a, d);
      break;
    case 2:
      b = a - point.x;
      c = d - point.y;
      break;
    case 3:
      b = d - point.y;
      c = point.x;
      std::swap(a, d);
      break;
    default:
      break;
  }
  if (a == 0 || d == 0) return point;  // no drawing area to map from
  // Each coordinate is scaled by surface over area, then by the letterbox scale in 1/4096, then
  // offset by its bar: (480, 320) on 1024 x 768 maps to (1024, 768*3637/4096 + 43 = 724).
  return {add32(div32(mul32(div32(mul32(t.surfaceWidth, b), a), t.scaleX), QK_GL_SCALE_ONE), t.barWidth),
          add32(div32(mul32(div32(mul32(t.surfaceHeight, c), d), t.scaleY), QK_GL_SCALE_ONE), t.barHeight)};
}

bool QkGLCallerViewport(QkGLRect* out) {
  if (g_viewportGiven) *out = g_viewport;
  return g_viewportGiven;
}

void QkGLViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  // Stored before any transform, so the viewport asked back is the caller's own.
  g_viewport = {x, y, width, height};
  g_viewportGiven = true;
  if (QkGLFramebufferIsBound()) return qkapi::glViewport(x, y, width, height);
  const QkGLRect r = transformRect(x, y, width, height);
  qkapi::glViewport(r.x, r.y, r.width, r.height);
}

void QkGLScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  // With a shadow state, bitwise | runs all four stores, and the host call is skipped when none of
  // them returns true; without a shadow, each call is forwarded.
  if (QkGLState* s = QkGLShadow(); s && !(QkGLShadowStore(s->scissor[0], x) | QkGLShadowStore(s->scissor[1], y) |
                                          QkGLShadowStore(s->scissor[2], width) |
                                          QkGLShadowStore(s->scissor[3], height)))
    return;
  if (QkGLFramebufferIsBound()) return qkapi::glScissor(x, y, width, height);
  QkGLRect r = transformRect(x, y, width, height);
  // Only scissors are clamped into the bars' gap; viewports are not.
  if (QkGLBarsExist()) r = clampToDrawingArea(r);
  hostScissor(r);
}

void QkGLClear(GLbitfield mask) {
  const QkGLSurfaceTransform& t = g_transform;
  // A framebuffer object has no bars: its clear is not the window's.
  const bool scaled = (t.scaleX != QK_GL_SCALE_ONE || t.scaleY != QK_GL_SCALE_ONE) && !QkGLFramebufferIsBound();
  GLint wasOn = 0, box[4] = {};
  // The bars are cleared first and the scissor forced onto the drawing area, so the caller's
  // colour never reaches the bars; the enable and box read after that are put back.
  if (scaled) {
    QkGLClearLetterbox();
    qkapi::glGetIntegerv(GL_SCISSOR_TEST, &wasOn);
    qkapi::glGetIntegerv(GL_SCISSOR_BOX, box);
    qkapi::glEnable(GL_SCISSOR_TEST);
    hostScissor(drawingArea());
  }
  qkapi::glClear(mask);
  if (scaled) {
    if (!wasOn) qkapi::glDisable(GL_SCISSOR_TEST);
    qkapi::glScissor(box[0], box[1], box[2], box[3]);
  }
}

void QkGLClearLetterbox() {
  const QkGLSurfaceTransform& t = g_transform;
  GLint wasOn = 0, box[4] = {};
  GLfloat colour[4] = {};
  // The caller's scissor enable, box and clear colour are saved so they can be restored after the
  // bars go black.
  qkapi::glGetIntegerv(GL_SCISSOR_TEST, &wasOn);
  qkapi::glGetIntegerv(GL_SCISSOR_BOX, box);
  qkapi::glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
  qkapi::glEnable(GL_SCISSOR_TEST);
  qkapi::glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  // Unscaled across: bars at the top and bottom; else at the sides.
  const bool topAndBottom = t.scaleX == QK_GL_SCALE_ONE;
  const QkGLRect bars[2] = {
      topAndBottom ? QkGLRect{0, 0, t.surfaceWidth, t.barHeight} : QkGLRect{0, 0, t.barWidth, t.surfaceHeight},
      topAndBottom ? QkGLRect{0, t.surfaceHeight - t.barHeight, t.surfaceWidth, t.barHeight}
                   : QkGLRect{t.surfaceWidth - t.barWidth, 0, t.barWidth, t.surfaceHeight}};
  for (const QkGLRect& bar : bars) {
    hostScissor(bar);
    qkapi::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // While bars remain, the scissor stays on the drawing area; otherwise scissoring goes off in the
  // shadow state, if any, and in the host, and the old box returns.
  if (QkGLBarsExist()) {
    hostScissor(drawingArea());
  } else {
    if (QkGLStateExists()) QkGLDisable(GL_SCISSOR_TEST);
    qkapi::glDisable(GL_SCISSOR_TEST);
    qkapi::glScissor(box[0], box[1], box[2], box[3]);
  }
  // The caller's clear colour comes back, so a later query sees its own value.
  qkapi::glClearColor(colour[0], colour[1], colour[2], colour[3]);
}

bool QkGLScissorOffKeepsDrawingArea() {
  if (!virtualResolution() || !QkGLBarsExist() || QkGLFramebufferIsBound()) return false;
  hostScissor(drawingArea());
  return true;
}

void QkGLMatrixMode(GLenum mode) {
  g_matrixMode = mode;
  // Recorded even when the shadow reports no change, so the projection wrappers see the last mode.
  if (QkGLState* s = QkGLShadow(); s && !QkGLShadowStore(s->matrixMode, mode)) return;
  qkapi::glMatrixMode(mode);
}

GLenum QkGLCurrentMatrixMode() { return g_matrixMode; }

void QkGLLoadIdentity() {
  qkapi::glLoadIdentity();
  // The projection alone is turned, a quarter turn back per rotation step.
  if (g_matrixMode == GL_PROJECTION && virtualResolution())
    qkapi::glRotatef(-90.0f * float(QkGLSurfaceRotation()), 0.0f, 0.0f, 1.0f);
}

void QkGLLoadMatrixf(const GLfloat* m) {
  if (g_matrixMode != GL_PROJECTION || !virtualResolution()) return qkapi::glLoadMatrixf(m);
  // The rotation goes first and the caller's matrix is multiplied after it, giving rotation times
  // the caller's matrix.
  qkapi::glLoadIdentity();
  qkapi::glRotatef(-90.0f * float(QkGLSurfaceRotation()), 0.0f, 0.0f, 1.0f);
  qkapi::glMultMatrixf(m);
}
