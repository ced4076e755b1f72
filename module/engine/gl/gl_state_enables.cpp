// The shadowed switches: capabilities, client arrays and generic vertex
// attribute arrays.
#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_state.h"
#include "module/engine/gl/gl_surface_transform.h"
#include "module/engine/gl/gl_texture_records.h"

using namespace qkgl;

namespace {

// Far from any material a caller gives, so that the next material call
// reaches the driver, whose material colour material now drives.
constexpr GLfixed kMaterialUnknown[4] = {0x20000, 0x20000, 0x20000, 0x20000};

// While shadowing, enabling GL_COLOR_MATERIAL marks the ambient and diffuse items unknown before
// the comparison, so even a repeated enable that is then skipped does so. GL_TEXTURE_2D is
// compared on the unit g_qkGLTextureCurrent names, not the shadow's activeUnit. A capability whose
// index is -1 is not stored and always reaches the driver.
void setCapability(GLenum cap, bool on) {
  if (QkGLState* s = QkGLShadow()) {
    if (cap == GL_COLOR_MATERIAL && on) s->materialAmbient = s->materialDiffuse = QkGLFixeds<4>(kMaterialUnknown);
    if (cap == GL_TEXTURE_2D) {
      if (!QkGLShadowStore(s->units[g_qkGLTextureCurrent.activeUnit].texture2DEnabled, on)) return;
    } else if (const int index = QkGLCapabilityIndex(cap); index >= 0) {
      if (!QkGLShadowStore(s->capabilities[index], on)) return;
    }
  }
  if (on) return qkapi::glEnable(cap);
  // Scissoring off while letterbox bars show means the drawing area.
  if (cap == GL_SCISSOR_TEST && QkGLScissorOffKeepsDrawingArea()) return;
  qkapi::glDisable(cap);
}

// Each listed array maps to one flag. The texture-coordinate flag belongs to the unit
// clientActiveUnit names, so that field must hold a GL_TEXTUREi value from GL_TEXTURE0 to
// GL_TEXTURE0 + 31. An array not listed leaves item null, so it is not stored and always reaches
// the driver.
void setClientState(GLenum array, bool on) {
  if (QkGLState* s = QkGLShadow()) {
    bool* item = nullptr;
    switch (array) {
      case GL_VERTEX_ARRAY: item = &s->clientArrays[QK_GL_ARRAY_VERTEX]; break;
      case GL_NORMAL_ARRAY: item = &s->clientArrays[QK_GL_ARRAY_NORMAL]; break;
      case GL_COLOR_ARRAY: item = &s->clientArrays[QK_GL_ARRAY_COLOR]; break;
      case GL_POINT_SIZE_ARRAY_OES: item = &s->clientArrays[QK_GL_ARRAY_POINT_SIZE]; break;
      case GL_TEXTURE_COORD_ARRAY: item = &s->units[s->clientActiveUnit - GL_TEXTURE0].coordArrayEnabled; break;
      default: break;
    }
    if (item && !QkGLShadowStore(*item, on)) return;
  }
  if (on)
    qkapi::glEnableClientState(array);
  else
    qkapi::glDisableClientState(array);
}

// Indices of 32 and above are not kept: they skip the comparison and always reach the driver.
void setAttribArray(GLuint index, bool on) {
  if (QkGLState* s = QkGLShadow(); s && index < QK_GL_MAX_ATTRIBS && !QkGLShadowStore(s->attribEnabled[index], on))
    return;
  if (on)
    qkapi::glEnableVertexAttribArray(index);
  else
    qkapi::glDisableVertexAttribArray(index);
}

}  // namespace

void QkGLEnable(GLenum cap) { setCapability(cap, true); }
void QkGLDisable(GLenum cap) { setCapability(cap, false); }
void QkGLEnableClientState(GLenum array) { setClientState(array, true); }
void QkGLDisableClientState(GLenum array) { setClientState(array, false); }
void QkGLEnableVertexAttribArray(GLuint index) { setAttribArray(index, true); }
void QkGLDisableVertexAttribArray(GLuint index) { setAttribArray(index, false); }
