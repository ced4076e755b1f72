/*
 * Keeps ES 2.0 pbuffer contexts alive between test cases, one per depth-bit count, so a start can
 * take one in place of making a new one. keep stores a new context with a snapshot of its state
 * taken by state(). park, called from stop, makes the context current on a kept pbuffer, destroys
 * any stray test surface, restores state with resetState, deletes the objects made since the last
 * park and compares state() with the snapshot, dropping the context on any difference. take makes
 * a kept context current on a pbuffer of the asked size and clears it. forget drops every record
 * after the display is terminated. All EGL and GL calls go to Mesa directly and unrecorded.
 */
#include "module/engine/test/fake_host_gl_kept.h"

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "module/engine/test/fake_host_gl.h"

namespace qkfake::kept {
namespace {

using GLenum = unsigned int;
using GLuint = unsigned int;
using GLint = int;

// Mesa's own function of that name, unrecorded.
template <typename Function>
Function mesa(const char* name) {
  // Null when Mesa lacks the name; the callers here use the result unchecked.
  return FakeGL::get().driverAs<Function>(name);
}

// ---- the state compared with a new context's ---------------------------------------------
struct Setting {
  const char* name;
  // The enum passed to glGet.
  GLenum value;
  int count;  // values glGet answers
  bool real;  // glGetFloatv, else glGetIntegerv
};

// Enabled at the start: dither alone.
constexpr GLenum kDither = 0x0BD0;
// resetState enables dither and disables the rest. state() reads each in this order, and snapshots
// are compared index by index.
const GLenum kCapabilities[] = {0x0BE2 /* blend */,
                                0x0B44 /* cull face */,
                                0x0B71 /* depth test */,
                                kDither,
                                0x8037 /* polygon offset fill */,
                                0x809E /* sample alpha to coverage */,
                                0x80A0 /* sample coverage */,
                                0x0C11 /* scissor test */,
                                0x0B90 /* stencil test */,
                                0x8D69 /* primitive restart fixed index */,
                                0x8C89 /* rasterizer discard */};

// Each entry adds `count` values under one name; colour mask, for example, adds four. The snapshot
// and the later read both come from this one table, so their indices line up.
const Setting kSettings[] = {
    {"active texture", 0x84E0, 1, false},
    {"array buffer", 0x8894, 1, false},
    {"element array buffer", 0x8895, 1, false},
    {"program", 0x8B8D, 1, false},
    {"framebuffer", 0x8CA6, 1, false},
    {"renderbuffer", 0x8CA7, 1, false},
    {"vertex array", 0x85B5, 1, false},
    {"cull face mode", 0x0B45, 1, false},
    {"front face", 0x0B46, 1, false},
    {"depth func", 0x0B74, 1, false},
    {"depth mask", 0x0B72, 1, false},
    {"colour mask", 0x0C23, 4, false},
    {"stencil func", 0x0B92, 1, false},
    {"stencil value mask", 0x0B93, 1, false},
    {"stencil ref", 0x0B97, 1, false},
    {"stencil fail", 0x0B94, 1, false},
    {"stencil depth fail", 0x0B95, 1, false},
    {"stencil depth pass", 0x0B96, 1, false},
    {"stencil mask", 0x0B98, 1, false},
    {"back stencil func", 0x8800, 1, false},
    {"back stencil fail", 0x8801, 1, false},
    {"back stencil depth fail", 0x8802, 1, false},
    {"back stencil depth pass", 0x8803, 1, false},
    {"back stencil ref", 0x8CA3, 1, false},
    {"back stencil value mask", 0x8CA4, 1, false},
    {"back stencil mask", 0x8CA5, 1, false},
    {"stencil clear", 0x0B91, 1, false},
    {"blend source", 0x80C9, 1, false},
    {"blend destination", 0x80C8, 1, false},
    {"blend source alpha", 0x80CB, 1, false},
    {"blend destination alpha", 0x80CA, 1, false},
    {"blend equation", 0x8009, 1, false},
    {"blend equation alpha", 0x883D, 1, false},
    {"mipmap hint", 0x8192, 1, false},
    {"derivative hint", 0x8B8B, 1, false},
    {"sample coverage invert", 0x80AB, 1, false},
    {"clear colour", 0x0C22, 4, true},
    {"clear depth", 0x0B73, 1, true},
    {"depth range", 0x0B70, 2, true},
    {"line width", 0x0B21, 1, true},
    {"polygon offset factor", 0x8038, 1, true},
    {"polygon offset units", 0x2A00, 1, true},
    {"sample coverage value", 0x80AA, 1, true},
    {"blend colour", 0x8005, 4, true},
};

// Pixel storage and the values it starts with: alignments 4, the rest 0.
const std::pair<GLenum, GLint> kPixelStore[] = {
    {0x0CF5, 4} /* unpack alignment */, {0x0D05, 4} /* pack alignment */,    {0x0CF2, 0} /* unpack row length */,
    {0x0CF3, 0} /* unpack skip rows */, {0x0CF4, 0} /* unpack skip pixels */, {0x806E, 0} /* unpack image height */,
    {0x806D, 0} /* unpack skip images */, {0x0D02, 0} /* pack row length */, {0x0D03, 0} /* pack skip rows */,
    {0x0D04, 0} /* pack skip pixels */};

// Texture targets and their bindings.
const std::pair<GLenum, GLenum> kTextureTargets[] = {
    {0x0DE1, 0x8069} /* 2D */, {0x8513, 0x8514} /* cube map */, {0x806F, 0x806A} /* 3D */,
    {0x8C1A, 0x8C1D} /* 2D array */, {0x8D65, 0x8D67} /* external */};
// The default (name 0) texture's sampling and the values it starts with.
const std::pair<GLenum, GLint> kTextureParameters[] = {
    {0x2801, 0x2702} /* min filter: nearest mipmap linear */, {0x2800, 0x2601} /* mag filter: linear */,
    {0x2802, 0x2901} /* wrap s: repeat */, {0x2803, 0x2901} /* wrap t: repeat */};

constexpr GLenum kTexture0 = 0x84C0, kMaxUnits = 0x8B4D, kMaxAttributes = 0x8869, kFloat = 0x1406,
                 kArrayBuffer = 0x8892, kElementArrayBuffer = 0x8893, kFramebuffer = 0x8D40, kRenderbuffer = 0x8D41,
                 kTextureWidth = 0x1000, kDontCare = 0x1100;
const GLenum kAttributeSettings[] = {0x8622 /* enabled */, 0x8623 /* size */,       0x8624 /* stride */,
                                     0x8625 /* type */,    0x886A /* normalized */, 0x889F /* buffer */};
constexpr GLenum kAttributePointer = 0x8645, kAttributeCurrent = 0x8626;

// Answers 0 when the query writes nothing.
int queried(GLenum value) {
  GLint n = 0;
  mesa<void (*)(GLenum, GLint*)>("glGetIntegerv")(value, &n);
  return n;
}

// Names repeat (an attribute's current value gives four entries), so comparisons go by position,
// not by name.
struct Value {
  std::string name;
  double value;
};

// Pads to four hex digits: 0x0BE2 prints as "0x0BE2".
std::string hex(GLenum value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// Everything compared, as a new context holds it or as it is now.
std::vector<Value> state() {
  // The values are appended in table order, and park relies on that order.
  std::vector<Value> out;
  const auto getInts = mesa<void (*)(GLenum, GLint*)>("glGetIntegerv");
  const auto getFloats = mesa<void (*)(GLenum, float*)>("glGetFloatv");
  const auto isEnabled = mesa<unsigned char (*)(GLenum)>("glIsEnabled");
  for (GLenum capability : kCapabilities)
    out.push_back({"capability " + hex(capability), double(isEnabled(capability))});
  for (const Setting& s : kSettings) {
    GLint ints[4] = {};
    float reals[4] = {};
    if (s.real)
      getFloats(s.value, reals);
    else
      getInts(s.value, ints);
    for (int i = 0; i < s.count; ++i) out.push_back({s.name, s.real ? double(reals[i]) : double(ints[i])});
  }
  for (const auto& [setting, start] : kPixelStore)
    out.push_back({"pixel store " + hex(setting), double(queried(setting))});
  const auto activeTexture = mesa<void (*)(GLenum)>("glActiveTexture");
  // Reading bindings switches the active unit, so unit 0 is made active again afterwards. The
  // "active texture" value was already read above.
  const int units = queried(kMaxUnits);
  for (int unit = 0; unit < units; ++unit) {
    activeTexture(kTexture0 + GLenum(unit));
    for (const auto& [target, binding] : kTextureTargets)
      out.push_back({"unit " + std::to_string(unit) + " binding " + hex(binding), double(queried(binding))});
  }
  activeTexture(kTexture0);
  const auto getTexParameter = mesa<void (*)(GLenum, GLenum, GLint*)>("glGetTexParameteriv");
  // Only the 2D and cube-map default textures have their sampling compared.
  for (GLenum target : {kTextureTargets[0].first, kTextureTargets[1].first})
    for (const auto& [parameter, start] : kTextureParameters) {
      GLint v = 0;
      getTexParameter(target, parameter, &v);
      out.push_back({"default texture parameter " + hex(parameter), double(v)});
    }
  GLint width = 0;
  // Catches an image a case uploaded to the default 2D texture.
  mesa<void (*)(GLenum, GLint, GLenum, GLint*)>("glGetTexLevelParameteriv")(kTextureTargets[0].first, 0, kTextureWidth,
                                                                           &width);
  out.push_back({"default texture width", double(width)});
  const auto getAttribute = mesa<void (*)(GLuint, GLenum, GLint*)>("glGetVertexAttribiv");
  const auto getAttributeFloats = mesa<void (*)(GLuint, GLenum, float*)>("glGetVertexAttribfv");
  const auto getAttributePointer = mesa<void (*)(GLuint, GLenum, void**)>("glGetVertexAttribPointerv");
  // Each attribute adds 6 settings, its pointer and 4 current values, so 16 attributes give 176
  // values.
  const int attributes = queried(kMaxAttributes);
  for (int a = 0; a < attributes; ++a) {
    const std::string name = "attribute " + std::to_string(a);
    for (GLenum setting : kAttributeSettings) {
      GLint v = 0;
      getAttribute(GLuint(a), setting, &v);
      out.push_back({name + " " + hex(setting), double(v)});
    }
    void* pointer = nullptr;
    getAttributePointer(GLuint(a), kAttributePointer, &pointer);
    out.push_back({name + " pointer", double(reinterpret_cast<uintptr_t>(pointer))});
    float current[4] = {};
    getAttributeFloats(GLuint(a), kAttributeCurrent, current);
    for (float v : current) out.push_back({name + " current", double(v)});
  }
  return out;
}

// ---- back to a new context's state --------------------------------------------------------
void resetState() {
  // Runs before the object sweep in park, so nothing deleted there is still bound.
  mesa<void (*)(GLuint)>("glUseProgram")(0);
  mesa<void (*)(GLuint)>("glBindVertexArray")(0);
  const auto bindBuffer = mesa<void (*)(GLenum, GLuint)>("glBindBuffer");
  bindBuffer(kArrayBuffer, 0);
  bindBuffer(kElementArrayBuffer, 0);
  mesa<void (*)(GLenum, GLuint)>("glBindFramebuffer")(kFramebuffer, 0);
  mesa<void (*)(GLenum, GLuint)>("glBindRenderbuffer")(kRenderbuffer, 0);

  const auto activeTexture = mesa<void (*)(GLenum)>("glActiveTexture");
  const auto bindTexture = mesa<void (*)(GLenum, GLuint)>("glBindTexture");
  const int units = queried(kMaxUnits);
  for (int unit = 0; unit < units; ++unit) {
    activeTexture(kTexture0 + GLenum(unit));
    for (const auto& [target, binding] : kTextureTargets) bindTexture(target, 0);
  }
  activeTexture(kTexture0);
  // The parameters land on the default textures because name 0 was just bound on unit 0.
  const auto texParameter = mesa<void (*)(GLenum, GLenum, GLint)>("glTexParameteri");
  for (GLenum target : {kTextureTargets[0].first, kTextureTargets[1].first})
    for (const auto& [parameter, start] : kTextureParameters) texParameter(target, parameter, start);

  const auto disableAttribute = mesa<void (*)(GLuint)>("glDisableVertexAttribArray");
  const auto attributePointer =
      mesa<void (*)(GLuint, GLint, GLenum, unsigned char, GLint, const void*)>("glVertexAttribPointer");
  const auto attribute = mesa<void (*)(GLuint, float, float, float, float)>("glVertexAttrib4f");
  const int attributes = queried(kMaxAttributes);
  for (int a = 0; a < attributes; ++a) {
    disableAttribute(GLuint(a));
    // The array buffer was unbound above, so this also puts each attribute's buffer binding back
    // to 0.
    attributePointer(GLuint(a), 4, kFloat, 0, 0, nullptr);
    attribute(GLuint(a), 0, 0, 0, 1);
  }

  const auto enable = mesa<void (*)(GLenum)>("glEnable");
  const auto disable = mesa<void (*)(GLenum)>("glDisable");
  // Dither is enabled; every other listed capability is disabled.
  for (GLenum capability : kCapabilities) (capability == kDither ? enable : disable)(capability);
  mesa<void (*)(GLenum, GLenum)>("glBlendFunc")(1, 0);
  mesa<void (*)(GLenum)>("glBlendEquation")(0x8006);  // add
  mesa<void (*)(float, float, float, float)>("glBlendColor")(0, 0, 0, 0);
  mesa<void (*)(unsigned char, unsigned char, unsigned char, unsigned char)>("glColorMask")(1, 1, 1, 1);
  mesa<void (*)(unsigned char)>("glDepthMask")(1);
  mesa<void (*)(GLuint)>("glStencilMask")(0xFF);  // as Mesa starts
  mesa<void (*)(GLenum)>("glDepthFunc")(0x0201);                       // less
  // Always, with the mask Mesa starts with (8 bits, not all).
  mesa<void (*)(GLenum, GLint, GLuint)>("glStencilFunc")(0x0207, 0, 0xFF);
  mesa<void (*)(GLenum, GLenum, GLenum)>("glStencilOp")(0x1E00, 0x1E00, 0x1E00);  // keep
  mesa<void (*)(float, float, float, float)>("glClearColor")(0, 0, 0, 0);
  mesa<void (*)(float)>("glClearDepthf")(1);
  mesa<void (*)(GLint)>("glClearStencil")(0);
  mesa<void (*)(GLenum)>("glCullFace")(0x0405);  // back
  mesa<void (*)(GLenum)>("glFrontFace")(0x0901);  // counter-clockwise
  mesa<void (*)(float)>("glLineWidth")(1);
  mesa<void (*)(float, float)>("glPolygonOffset")(0, 0);
  mesa<void (*)(float, unsigned char)>("glSampleCoverage")(1, 0);
  mesa<void (*)(float, float)>("glDepthRangef")(0, 1);
  const auto pixelStore = mesa<void (*)(GLenum, GLint)>("glPixelStorei");
  for (const auto& [setting, start] : kPixelStore) pixelStore(setting, start);
  const auto hint = mesa<void (*)(GLenum, GLenum)>("glHint");
  // The same two hints as the mipmap and derivative settings in kSettings.
  hint(0x8192, kDontCare);
  hint(0x8B8B, kDontCare);
  const auto getError = mesa<GLenum (*)()>("glGetError");
  // Drains every error flag, so no error from the finished case or from these calls reaches the
  // next case's glGetError.
  while (getError() != 0) {
  }
}

// ---- objects ------------------------------------------------------------------------------
struct Kind {
  const char* gen;
  const char* remove;
};
const Kind kKinds[] = {{"glGenTextures", "glDeleteTextures"},
                       {"glGenBuffers", "glDeleteBuffers"},
                       {"glGenFramebuffers", "glDeleteFramebuffers"},
                       {"glGenRenderbuffers", "glDeleteRenderbuffers"},
                       {"glGenVertexArrays", "glDeleteVertexArrays"}};
// Fixes the size of Kept::objectsFrom.
constexpr size_t kKindCount = std::size(kKinds);

// Deletes every name at or past `from` up to the next free one, which it
// answers. Mesa hands names out in rising order, so that what lies below
// was deleted before; should it hand out a lower one, all are swept.
GLuint deleteObjects(const Kind& kind, GLuint from) {
  GLuint next = 0;
  mesa<void (*)(GLint, GLuint*)>(kind.gen)(1, &next);
  if (next < from) from = 1;
  std::vector<GLuint> names;
  for (GLuint name = from; name <= next; ++name) names.push_back(name);
  mesa<void (*)(GLint, const GLuint*)>(kind.remove)(GLint(names.size()), names.data());
  return next + 1;
}

// Programs and shaders share their names.
GLuint deletePrograms(GLuint from) {
  // A new program serves as the probe and is deleted in the loop below.
  const GLuint next = mesa<GLuint (*)()>("glCreateProgram")();
  if (next < from) from = 1;
  const auto isProgram = mesa<unsigned char (*)(GLuint)>("glIsProgram");
  const auto isShader = mesa<unsigned char (*)(GLuint)>("glIsShader");
  // Each name is deleted as whichever kind it turns out to be; names that are neither are skipped.
  for (GLuint name = from; name <= next; ++name) {
    if (isProgram(name))
      mesa<void (*)(GLuint)>("glDeleteProgram")(name);
    else if (isShader(name))
      mesa<void (*)(GLuint)>("glDeleteShader")(name);
  }
  return next + 1;
}

// ---- the kept contexts, by depth ------------------------------------------------------------
struct Kept {
  void* display = nullptr;
  void* config = nullptr;
  void* context = nullptr;
  std::map<std::pair<int32_t, int32_t>, void*> surfaces;  // by size
  // The state read right after the context was made, compared at every park.
  std::vector<Value> fresh;
  // Per kind, the first name not yet swept; 1 for a new context.
  GLuint objectsFrom[kKindCount] = {};
  GLuint programsFrom = 1;
};
// Keyed by depth bits, so there is at most one kept context per depth.
std::map<int32_t, Kept> g_kept;

// EGL through Mesa; handles are plain pointers here.
using EGLBoolean = unsigned;
constexpr int32_t kConfigId = 0x3028, kWidth = 0x3057, kHeight = 0x3056, kDraw = 0x3059, kNone = 0x3038;

// A matching display pointer alone is not enough: the query must also succeed for the kept
// context.
bool alive(const Kept& k, void* display) {
  int32_t id = 0;
  return k.display == display &&
         mesa<EGLBoolean (*)(void*, void*, int32_t, int32_t*)>("eglQueryContext")(display, k.context, kConfigId, &id);
}
// A surface counts as alive when EGL can still answer its width.
bool surfaceAlive(void* display, void* surface) {
  int32_t width = 0;
  return mesa<EGLBoolean (*)(void*, void*, int32_t, int32_t*)>("eglQuerySurface")(display, surface, kWidth, &width);
}
bool makeCurrent(void* display, void* surface, void* context) {
  return mesa<EGLBoolean (*)(void*, void*, void*, void*)>("eglMakeCurrent")(display, surface, surface, context);
}
void release(void* display) { makeCurrent(display, nullptr, nullptr); }
void destroySurface(void* display, void* surface) {
  mesa<EGLBoolean (*)(void*, void*)>("eglDestroySurface")(display, surface);
}

// Releases the current context first, so the context and surfaces are not current when destroyed.
void destroy(const Kept& k) {
  release(k.display);
  mesa<EGLBoolean (*)(void*, void*)>("eglDestroyContext")(k.display, k.context);
  for (const auto& [size, surface] : k.surfaces) destroySurface(k.display, surface);
}

// The kept pbuffer of that size, made when there is none.
void* surfaceOf(Kept& k, int32_t width, int32_t height) {
  // A reference into the map, so a newly made pbuffer is stored for this size.
  void*& surface = k.surfaces[{width, height}];
  if (surface && !surfaceAlive(k.display, surface)) surface = nullptr;
  if (!surface) {
    const int32_t size[] = {kWidth, width, kHeight, height, kNone};
    surface = mesa<void* (*)(void*, void*, const int32_t*)>("eglCreatePbufferSurface")(k.display, k.config, size);
  }
  return surface;
}

}  // namespace

bool take(void* display, int32_t depthBits, int32_t width, int32_t height, void*& config, void*& surface,
          void*& context) {
  // No record means the caller makes a new context. A dead or unusable one is dropped so the next
  // keep starts afresh.
  auto it = g_kept.find(depthBits);
  if (it == g_kept.end()) return false;
  Kept& k = it->second;
  if (!alive(k, display)) {
    g_kept.erase(it);
    return false;
  }
  void* pbuffer = surfaceOf(k, width, height);
  if (!pbuffer || !makeCurrent(display, pbuffer, k.context)) {
    destroy(k);
    g_kept.erase(it);
    return false;
  }
  // As a first make-current sets them. A new pbuffer holds whatever its
  // memory held, most often zeros: a kept one is cleared to zeros (colour,
  // depth and stencil), so that no case sees what another drew.
  mesa<void (*)(GLint, GLint, GLint, GLint)>("glViewport")(0, 0, width, height);
  mesa<void (*)(GLint, GLint, GLint, GLint)>("glScissor")(0, 0, width, height);
  const auto clearDepth = mesa<void (*)(float)>("glClearDepthf");
  // Depth is cleared to 0, then the clear value goes back to 1 so the state still matches the
  // snapshot.
  clearDepth(0);
  mesa<void (*)(GLuint)>("glClear")(0x4000 | 0x0100 | 0x0400);
  clearDepth(1);
  // The outputs are written only on success.
  config = k.config;
  surface = pbuffer;
  context = k.context;
  return true;
}

void keep(void* display, void* config, void* context, void* surface, int32_t depthBits) {
  auto old = g_kept.find(depthBits);
  if (old != g_kept.end()) {
    // destroy leaves no context current, so the new context is made current again below.
    if (alive(old->second, display)) destroy(old->second);
    g_kept.erase(old);
    makeCurrent(display, surface, context);
  }
  Kept k;
  k.display = display;
  k.config = config;
  k.context = context;
  int32_t width = 0, height = 0;
  // The pbuffer is filed under its queried size, so a take of that size reuses it.
  const auto query = mesa<EGLBoolean (*)(void*, void*, int32_t, int32_t*)>("eglQuerySurface");
  query(display, surface, kWidth, &width);
  query(display, surface, kHeight, &height);
  k.surfaces[{width, height}] = surface;
  // Needs the new context current and untouched, as start provides right after makeContext.
  k.fresh = state();
  for (GLuint& from : k.objectsFrom) from = 1;
  g_kept[depthBits] = std::move(k);
}

bool park(void* display, void* context) {
  auto it = g_kept.begin();
  while (it != g_kept.end() && it->second.context != context) ++it;
  if (it == g_kept.end()) return false;
  Kept& k = it->second;
  if (!alive(k, display)) {
    g_kept.erase(it);
    return false;
  }
  // A surface the test made current in place of the kept one (the layer
  // recreating its window surface) is the test's: it goes.
  void* current = mesa<void* (*)(int32_t)>("eglGetCurrentSurface")(kDraw);
  // The draw surface is stray when one is current and it is none of the kept pbuffers.
  bool strayCurrent = current != nullptr;
  for (const auto& [size, surface] : k.surfaces) strayCurrent &= surface != current;
  void* any = nullptr;
  // The context must be current before the GL reset. The first live kept pbuffer serves, or else a
  // new 1x1 one.
  for (auto& [size, surface] : k.surfaces)
    if (!any && surface && surfaceAlive(display, surface)) any = surface;
  if (!any) any = surfaceOf(k, 1, 1);
  if (!any || !makeCurrent(display, any, k.context)) {
    destroy(k);
    g_kept.erase(it);
    return false;
  }
  // Destroyed only after switching away, so it is no longer current.
  if (strayCurrent) destroySurface(display, current);
  resetState();
  for (size_t i = 0; i < kKindCount; ++i) k.objectsFrom[i] = deleteObjects(kKinds[i], k.objectsFrom[i]);
  k.programsFrom = deletePrograms(k.programsFrom);
  // Viewport and scissor box are set at each take.
  std::vector<Value> now = state();
  // The first difference drops this context but still answers true, so stop leaves the display
  // initialised for the other kept contexts.
  for (size_t i = 0; i < now.size() && i < k.fresh.size(); ++i) {
    if (now[i].value == k.fresh[i].value) continue;
    std::fprintf(stderr, "the fake host's GL: a context is not kept, its reset leaves %s at %g (new: %g)\n",
                 now[i].name.c_str(), now[i].value, k.fresh[i].value);
    destroy(k);
    g_kept.erase(it);
    return true;
  }
  // Nothing stays current after the park.
  release(display);
  return true;
}

// Only the records go; eglTerminate has already taken the contexts and surfaces.
void forget() { g_kept.clear(); }

}  // namespace qkfake::kept
