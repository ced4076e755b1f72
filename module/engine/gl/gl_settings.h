// The GL layer's settings: fifteen values, one per row of a fixed table of
// names in the configuration section "GL". A row's index is its property
// index for QkGLGetInt and QkGLSetInt.
#pragma once

#include <cstdint>

enum QkGLSettingRow : int {
  QK_GL_WIDTH = 0,
  QK_GL_HEIGHT = 1,
  QK_GL_ROTATE = 2,
  QK_GL_VIRTUAL_WIDTH = 3,
  QK_GL_VIRTUAL_HEIGHT = 4,
  QK_GL_VIRTUAL_ROTATE = 5,
  QK_GL_VIRTUAL_LETTERBOX = 6,
  QK_GL_VIRTUAL_RESOLUTION = 7,
  QK_GL_CONSISTENT_HANDLES = 8,
  QK_GL_CACHE_STATE = 9,
  QK_GL_CACHE_TEXTURES = 10,
  QK_GL_CACHE_VBOS = 11,
  QK_GL_CACHE_SURFACES = 12,
  QK_GL_CACHE_SHADERS = 13,
  QK_GL_CACHE_VBO_POINTERS = 14,
  QK_GL_SETTING_COUNT = 15,
};

// Markers of the defaults table, not values: the row is never read and
// keeps the marker; the row defaults to 1 when the host can lose the
// context, else 0, and is read.
constexpr int32_t QK_GL_SETTING_NOT_READ = -209;
constexpr int32_t QK_GL_SETTING_SUSPENDABLE = -210;

struct QkGLSettingDef {
  const char* key;
  int32_t fallback;  // the default, or a marker
};
extern const QkGLSettingDef kQkGLSettingDefs[QK_GL_SETTING_COUNT];

// The section of the layer's settings (the host ignores letter case).
constexpr const char* QK_GL_SECTION = "GL";

// A setting of the section outside the table, read when it is needed:
// the value, or `fallback` when the key is missing.
int32_t QkGLConfigInt(const char* key, int32_t fallback);
// Its text (at most 255 characters) into a 256-byte buffer, empty when the
// key is missing.
void QkGLConfigString(const char* key, char (&out)[256]);

// Reads every row in order 0..14 from the section, then forces
// "ConsistentHandles" on when any of the Cache rows 10-13 is on.
void QkGLSettingsLoad(bool suspendable);
// The stored row (0 for an index outside the table); rows 0-2 are
// answered by QkGLGetInt from the surface transform instead.
int32_t QkGLSettingGet(int index);

// 0 and 1 the current drawing width and height, 2 the current rotation in
// quarter turns, any other row its value; 0 outside the table.
int32_t QkGLGetInt(int index);
// Stores a row (nothing outside the table); rows 3-7 then re-apply the
// surface transform.
void QkGLSetInt(int index, int32_t value);
