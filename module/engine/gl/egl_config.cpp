// EGL config choice: the driver's list filtered by hard rules and scored
// against the request of section "GL"; the first of the best wins.
#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/qkcrt/qkcrt.h"

using namespace qkgl;

namespace {

// Reads an int from section "GL" and ignores the call's status, so a failed read that leaves value
// alone gives 0, the same as a key set to 0. QkEGLConfigRequest reads EGL_DEPTH_SIZE directly
// where that difference matters.
int32_t setting(const char* key) {
  int32_t value = 0;
  qkapi::qvoConfigGetInt(QK_GL_SECTION, key, &value);
  return value;
}

// The status is ignored here too: a query that fails without writing reads as 0, which the reject
// rules treat as a missing size.
EGLint attribute(EGLDisplay display, EGLConfig config, EGLint name) {
  EGLint value = 0;
  qkapi::eglGetConfigAttrib(display, config, name, &value);
  return value;
}

// The display's configs in the driver's order, in a block the caller frees
// with qkcrt::free; null (and count 0) when there are none or no memory.
EGLConfig* listConfigs(EGLDisplay display, EGLint* count) {
  *count = 0;
  // Two calls: a null list asks only for the count, then the second call fills the block and may
  // lower the count. The comma expression zeroes the count and returns null.
  if (!qkapi::eglGetConfigs(display, nullptr, 0, count) || *count <= 0) return *count = 0, nullptr;
  auto* list = static_cast<EGLConfig*>(qkcrt::malloc(sizeof(EGLConfig) * size_t(*count)));
  if (!list) return *count = 0, nullptr;
  if (!qkapi::eglGetConfigs(display, list, *count, count) || *count <= 0) {
    qkcrt::free(list);
    return *count = 0, nullptr;
  }
  return list;
}

struct Candidate {
  EGLint red, green, blue, alpha, depth, stencil, samples, caveat, surfaceType, renderable;
};

Candidate describe(EGLDisplay display, EGLConfig config) {
  return Candidate{attribute(display, config, EGL_RED_SIZE),       attribute(display, config, EGL_GREEN_SIZE),
                   attribute(display, config, EGL_BLUE_SIZE),      attribute(display, config, EGL_ALPHA_SIZE),
                   attribute(display, config, EGL_DEPTH_SIZE),     attribute(display, config, EGL_STENCIL_SIZE),
                   attribute(display, config, EGL_SAMPLES),        attribute(display, config, EGL_CONFIG_CAVEAT),
                   attribute(display, config, EGL_SURFACE_TYPE),   attribute(display, config, EGL_RENDERABLE_TYPE)};
}

// Any one rule drops a config: red, green and blue under 5, 6 and 5; a slow caveat; no window
// surface; depth under 16, except 0 when no depth was asked for; a missing renderable bit, unless
// renderable is 0.
bool rejected(const Candidate& c, EGLint renderable, uint32_t want) {
  const bool depthRefused = c.depth < 16 && !(c.depth == 0 && (want & QK_EGL_WANT_NO_DEPTH));
  return (renderable && !(c.renderable & renderable)) || c.red < 5 || c.green < 6 || c.blue < 5 ||
         c.caveat == EGL_SLOW_CONFIG || depthRefused || !(c.surfaceType & EGL_WINDOW_BIT);
}

// Each wish outweighs all lower ones together (16 > 8+4+2+1). With no request, an 8-bit config
// without alpha scores 8, and a 5-6-5 one scores 10 because its non-8-bit red also matches.
int score(const Candidate& c, uint32_t want) {
  int total = 0;
  // Red above 8 never scores, so a 10-bit config loses these points with or without a request.
  if ((c.red == 8) == ((want & QK_EGL_WANT_RGB8) != 0) && c.red <= 8) total += 2;
  if ((c.samples == 2 && (want & QK_EGL_WANT_SAMPLES2)) || (c.samples == 4 && (want & QK_EGL_WANT_SAMPLES4)))
    total += 4;
  if ((c.alpha != 0) == ((want & QK_EGL_WANT_ALPHA) != 0)) total += 8;
  if (c.stencil != 0 && (want & QK_EGL_WANT_STENCIL)) total += 16;
  if (c.depth == 0 && (want & QK_EGL_WANT_NO_DEPTH)) total += 1;  // below every other wish
  return total;
}

}  // namespace

uint32_t QkEGLConfigRequest() {
  uint32_t want = 0;
  if (setting("EGL_SAMPLE_BUFFERS") == 1) {
    const int32_t samples = setting("EGL_SAMPLES");
    if (samples == 2) want |= QK_EGL_WANT_SAMPLES2;
    if (samples == 4) want |= QK_EGL_WANT_SAMPLES4;
  }
  if (setting("EGL_RED_SIZE") == 8 && setting("EGL_GREEN_SIZE") == 8 && setting("EGL_BLUE_SIZE") == 8)
    want |= QK_EGL_WANT_RGB8;
  if (setting("EGL_ALPHA_SIZE") != 0) want |= QK_EGL_WANT_ALPHA;
  if (setting("EGL_STENCIL_SIZE") != 0) want |= QK_EGL_WANT_STENCIL;
  int32_t depth = -1;
  // depth starts at -1 and the status must be 0, so only a key that is present and reads 0 sets
  // the bit; an absent key keeps the depth buffer.
  if (qkapi::qvoConfigGetInt(QK_GL_SECTION, "EGL_DEPTH_SIZE", &depth) == 0 && depth == 0) want |= QK_EGL_WANT_NO_DEPTH;
  return want;
}

bool QkEGLChooseConfig(EGLDisplay display, EGLConfig* out) {
  const uint32_t want = QkEGLConfigRequest();
  EGLint count = 0;
  EGLConfig* list = listConfigs(display, &count);
  // The version's high byte picks the bit: 0x101 >> 8 is 1, the ES 1.x bit; 0x200 gives 2, the ES
  // 2.0 bit.
  EGLint renderable = (g_qkEGL.glVersion >> 8) == 1 ? EGL_OPENGL_ES_BIT : EGL_OPENGL_ES2_BIT;
  bool any = false;
  for (EGLint i = 0; i < count && !any; ++i) any = (attribute(display, list[i], EGL_RENDERABLE_TYPE) & renderable) != 0;
  if (!any) renderable = 0;  // no config offers that version: the test is dropped, not failed

  // Starting at -1 lets a passing config that scores 0 still win; best stays -1, and out
  // untouched, when every config is rejected or the list is empty.
  int best = -1;
  for (EGLint i = 0; i < count; ++i) {
    const Candidate c = describe(display, list[i]);
    if (rejected(c, renderable, want)) continue;
    const int total = score(c, want);
    if (total > best) {  // strictly higher: the earliest of a tie stays
      best = total;
      *out = list[i];
    }
  }
  qkcrt::free(list);
  return best >= 0;
}

// The first config with a matching EGL_CONFIG_ID is taken; out is written only on a match.
bool QkEGLConfigById(EGLDisplay display, EGLint id, EGLConfig* out) {
  EGLint count = 0;
  EGLConfig* list = listConfigs(display, &count);
  bool found = false;
  for (EGLint i = 0; i < count && !found; ++i) {
    if (attribute(display, list[i], EGL_CONFIG_ID) != id) continue;
    *out = list[i];
    found = true;
  }
  qkcrt::free(list);
  return found;
}
