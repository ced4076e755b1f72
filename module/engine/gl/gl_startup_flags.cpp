/*
 * Builds the start-up switch mask: each kKeys entry's index is its bit, so the first entry sets 1
 * and the fourth sets 8, matching the QkGLStartupFlag values.
 */
#include "module/engine/gl/gl_startup_flags.h"

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_settings.h"

uint32_t g_qkGLStartupFlags = 0;

namespace {

struct StartupKey {
  const char* gxKey;  // the key in section "GX"
  bool gxInverted;    // "no alpha" there means the switch is off
  const char* key;    // the key in section "GL"
};

const StartupKey kKeys[] = {
    {"GlesFrameBuffNoAlpha", true, "AlphaInFrameBuffer"},
    {"GlesFinishOnFboBind", false, "GlesFinishOnFboBind"},
    {"GlesSurfRecreateOnResize", false, "GlesSurfRecreateOnResize"},
    {"GlesSurfRecreateOnResume", false, "GlesSurfRecreateOnResume"},
};

}  // namespace

uint32_t QkGLReadStartupFlags() {
  uint32_t flags = 0;
  for (uint32_t bit = 0; bit < sizeof kKeys / sizeof kKeys[0]; ++bit) {
    const StartupKey& k = kKeys[bit];
    int32_t value = 0;
    int32_t read = 0;
    // A "GX" value counts only when that read returns 0; for GlesFrameBuffNoAlpha a 0 there turns
    // the switch on. The "GL" read comes second, so its key has the last word.
    if (qkapi::qvoConfigGetInt("GX", k.gxKey, &read) == 0) value = k.gxInverted ? (read == 0) : read;
    qkapi::qvoConfigGetInt(QK_GL_SECTION, k.key, &value);
    if (value != 0) flags |= 1u << bit;
  }
  return flags;
}
