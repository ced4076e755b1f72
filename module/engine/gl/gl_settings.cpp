/*
 * Holds the GL layer's fifteen setting rows in a file-local array, seeded with the defaults of a
 * host that cannot lose its context and overwritten row by row by QkGLSettingsLoad from the "GL"
 * section. The keys and defaults come from kQkGLSettingDefs by row index. QkGLSettingGet reads the
 * stored rows. QkGLGetInt answers rows 0-2 live from the surface transform instead. QkGLSetInt
 * stores a row, and for rows 3-7 it also re-applies the transform.
 */
#include "module/engine/gl/gl_settings.h"

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_surface_transform.h"

// Entries must stay in QkGLSettingRow order, because the key and default of a row are looked up by
// its index.
const QkGLSettingDef kQkGLSettingDefs[QK_GL_SETTING_COUNT] = {
    {"Width", QK_GL_SETTING_NOT_READ},
    {"Height", QK_GL_SETTING_NOT_READ},
    {"Rotate", QK_GL_SETTING_NOT_READ},
    {"VirtualWidth", -1},
    {"VirtualHeight", -1},
    {"VirtualRotate", 0},
    {"VirtualLetterbox", 0},
    {"VirtualResolution", 1},
    {"ConsistentHandles", 1},
    {"CacheState", 1},
    {"CacheTextures", QK_GL_SETTING_SUSPENDABLE},
    {"CacheVBOs", QK_GL_SETTING_SUSPENDABLE},
    {"CacheSurfaces", QK_GL_SETTING_SUSPENDABLE},
    {"CacheShaders", QK_GL_SETTING_SUSPENDABLE},
    {"CacheVBOPointers", 0},
};

namespace {

// What the rows hold before the first load: the defaults of a host that
// cannot lose its context.
int32_t g_rows[QK_GL_SETTING_COUNT] = {QK_GL_SETTING_NOT_READ, QK_GL_SETTING_NOT_READ, QK_GL_SETTING_NOT_READ,
                                       -1, -1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0};

bool inTable(int index) { return index >= 0 && index < QK_GL_SETTING_COUNT; }

}  // namespace

int32_t QkGLConfigInt(const char* key, int32_t fallback) {
  int32_t value = fallback;
  qkapi::qvoConfigGetInt(QK_GL_SECTION, key, &value);  // a missing key keeps it
  return value;
}

void QkGLConfigString(const char* key, char (&out)[256]) {
  // Cleared first so that a missing key leaves an empty string behind.
  out[0] = '\0';
  qkapi::qvoConfigGetString(QK_GL_SECTION, key, out);
}

void QkGLSettingsLoad(bool suspendable) {
  for (int row = 0; row < QK_GL_SETTING_COUNT; ++row) {
    const int32_t fallback = kQkGLSettingDefs[row].fallback;
    // Rows 0-2 keep the marker -209 instead of a read value, so QkGLSettingGet returns -209 for
    // them.
    if (fallback == QK_GL_SETTING_NOT_READ) {
      g_rows[row] = fallback;
      continue;
    }
    // For example, CacheTextures starts at 1 when suspendable is true and at 0 otherwise, and any
    // configured value then replaces it.
    int32_t value = fallback == QK_GL_SETTING_SUSPENDABLE ? (suspendable ? 1 : 0) : fallback;
    qkapi::qvoConfigGetInt(QK_GL_SECTION, kQkGLSettingDefs[row].key, &value);  // a missing key keeps it
    g_rows[row] = value;
  }
  // This runs after every row has been read, so it overrides a configured ConsistentHandles of 0:
  // CacheSurfaces=1 gives row 8 the value 1. It only raises the row and never clears it.
  for (int row = QK_GL_CACHE_TEXTURES; row <= QK_GL_CACHE_SHADERS; ++row)
    if (g_rows[row] != 0) g_rows[QK_GL_CONSISTENT_HANDLES] = 1;
}

int32_t QkGLSettingGet(int index) { return inTable(index) ? g_rows[index] : 0; }

int32_t QkGLGetInt(int index) {
  switch (index) {
    case QK_GL_WIDTH: return QkGLSurface().drawWidth;
    case QK_GL_HEIGHT: return QkGLSurface().drawHeight;
    case QK_GL_ROTATE: return QkGLSurfaceRotation();
    default: return QkGLSettingGet(index);
  }
}

void QkGLSetInt(int index, int32_t value) {
  if (!inTable(index)) return;
  g_rows[index] = value;
  // Only the virtual rows 3-7 feed the transform; other rows are just stored.
  if (index >= QK_GL_VIRTUAL_WIDTH && index <= QK_GL_VIRTUAL_RESOLUTION) QkGLSurfaceApply();
}
