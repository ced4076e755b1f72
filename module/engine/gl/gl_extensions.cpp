/*
 * Finds which extensions of a fixed list the driver offers, and fetches their entry points.
 * QkGLDetectExtensions first empties the entry table. It then sets flags from the extension string
 * and the GL version, and asks for the window framebuffer binding when the framebuffer-object flag
 * is set. Last, it fetches each flagged extension's functions through QkEGLGetProcAddress. The
 * flags, table and window framebuffer are globals shared with the rest of the layer; the query
 * functions only read what the last detection left.
 */
#include "module/engine/gl/gl_extensions.h"

#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_entries.h"

using namespace qkgl;

// Indexed by an extension's index from the name table, not by row, so the two rows with index 83
// share one flag. Detection never zeroes a flag except on a failed fetch, so a flag set before a
// resume stays set even when the new string lacks the name.
uint8_t g_qkGLExtensionFlags[QK_GL_EXTENSION_COUNT] = {};
QkGLExtensionEntries g_qkGLExtensionEntries = {};
GLint g_qkGLWindowFramebuffer = -1;

// Searched in this order: 85 and 86 follow 30, and 83 appears twice so that either name sets its
// flag.
const QkGLExtensionName kQkGLExtensionNames[] = {
    {0, "GL_OES_fragment_precision_high"},
    {1, "GL_OES_texture_mirrored_repeat"},
    {2, "GL_OES_mapbuffer"},
    {3, "GL_OES_packed_depth_stencil"},
    {4, "GL_QCOM_perfmon_global_mode"},
    {5, "GL_OES_single_precision"},
    {6, "GL_OES_element_index_uint"},
    {7, "GL_OES_texture_cube_map"},
    {8, "GL_OES_texture_half_float_linear"},
    {9, "GL_IMG_user_clip_plane"},
    {10, "GL_NV_fence"},
    {11, "GL_OES_blend_equation_separate"},
    {12, "GL_OES_blend_subtract"},
    {13, "GL_EXT_read_format_bgra"},
    {14, "GL_OES_framebuffer_object"},
    {15, "GL_EXT_shader_texture_lod"},
    {16, "GL_ARM_rgba8"},
    {17, "GL_EXT_texture_compression_s3tc"},
    {18, "GL_QCOM_extended_get2"},
    {19, "GL_IMG_shader_binary"},
    {20, "GL_OES_extended_matrix_palette"},
    {21, "GL_OES_get_program_binary"},
    {22, "GL_OES_compressed_ETC1_RGB8_texture"},
    {23, "GL_OES_rgb8_rgba8"},
    {24, "GL_QCOM_writeonly_rendering"},
    {25, "GL_AMD_compressed_3DC_texture"},
    {26, "GL_IMG_texture_env_enhanced_fixed_function"},
    {27, "GL_APPLE_texture_format_BGRA8888"},
    {28, "GL_EXT_discard_framebuffer"},
    {29, "GL_OES_fixed_point"},
    {30, "GL_EXT_texture_compression_dxt1"},
    {85, "GL_ANGLE_texture_compression_dxt3"},
    {86, "GL_ANGLE_texture_compression_dxt5"},
    {31, "GL_OES_matrix_palette"},
    {32, "GL_ARB_texture_env_combine"},
    {33, "GL_IMG_multisampled_render_to_texture"},
    {34, "GL_OES_depth32"},
    {35, "GL_APPLE_texture_2D_limited_npot"},
    {36, "GL_OES_texture_npot"},
    {37, "GL_APPLE_framebuffer_multisample"},
    {38, "GL_ARM_mali_shader_binary"},
    {39, "GL_EXT_texture_format_BGRA8888"},
    {40, "GL_OES_blend_func_separate"},
    {41, "GL_OES_texture_half_float"},
    {42, "GL_OES_EGL_image"},
    {43, "GL_QCOM_extended_get"},
    {44, "GL_OES_vertex_half_float"},
    {45, "GL_ANGLE_framebuffer_multisample"},
    {46, "GL_QCOM_tiled_rendering"},
    {47, "GL_OES_stencil8"},
    {48, "GL_ATI_extended_texture_coordinate_data_formats"},
    {49, "GL_ANGLE_framebuffer_blit"},
    {50, "GL_AMD_program_binary_Z400"},
    {51, "GL_OES_stencil4"},
    {52, "GL_OES_stencil1"},
    {53, "GL_APPLE_texture_max_level"},
    {54, "GL_OES_texture_3D"},
    {55, "GL_OES_draw_texture"},
    {56, "GL_APPLE_rgb_422"},
    {57, "GL_VIV_shader_binary"},
    {58, "GL_OES_byte_coordinates"},
    {59, "GL_EXT_texture_lod_bias"},
    {60, "GL_AMD_performance_monitor"},
    {61, "GL_IMG_program_binary"},
    {62, "GL_OES_vertex_type_10_10_10_2"},
    {63, "GL_OES_query_matrix"},
    {64, "GL_OES_texture_env_crossbar"},
    {65, "GL_NV_coverage_sample"},
    {66, "GL_EXT_multi_draw_arrays"},
    {67, "GL_EXT_texture_type_2_10_10_10_REV"},
    {68, "GL_OES_fbo_render_mipmap"},
    {69, "GL_OES_compressed_paletted_texture"},
    {70, "GL_OES_vertex_array_object"},
    {71, "GL_OES_standard_derivatives"},
    {72, "GL_OES_texture_float"},
    {73, "GL_OES_texture_float_linear"},
    {74, "GL_EXT_texture_filter_anisotropic"},
    {75, "GL_NV_depth_nonlinear"},
    {76, "GL_EXT_blend_minmax"},
    {77, "GL_IMG_read_format"},
    {78, "GL_OES_depth24"},
    {79, "GL_OES_stencil_wrap"},
    {80, "GL_OES_matrix_get"},
    {81, "GL_OES_depth_texture"},
    {82, "GL_IMG_texture_compression_pvrtc"},
    {83, "GL_AMD_compressed_ATC_texture"},
    {83, "GL_ATI_texture_compression_atitc"},
    {84, "GL_QCOM_driver_control"},
};
// Counts rows, not flags: 88 rows over 87 distinct indices.
const int kQkGLExtensionNameCount = int(sizeof kQkGLExtensionNames / sizeof kQkGLExtensionNames[0]);

namespace {

// Reset on every detection, and left false when the framebuffer-object flag is clear.
bool g_bindingQueryRaisesError = false;

struct EntryRow {
  int flag;
  const char* name;
  __eglMustCastToProperFunctionPointerType QkGLExtensionEntries::*field;
};

// Built from the same list as the fields of QkGLExtensionEntries, one row per field. The row order
// is the fetch order, which decides which functions of an extension are asked for before a missing
// one.
const EntryRow kEntryRows[] = {
#define QK_GL_EXTENSION_ENTRY(flag, name) {flag, #name, &QkGLExtensionEntries::name},
#include "module/engine/gl/gl_extension_entries.inc"
#undef QK_GL_EXTENSION_ENTRY
};

}  // namespace

void QkGLDetectExtensions() {
  // Emptied first so that no pointer from an earlier display survives; a field whose extension is
  // not flagged, or whose fetch fails, stays null.
  QkGLForgetExtensionEntries();
  const auto* text = reinterpret_cast<const char*>(qkapi::glGetString(GL_EXTENSIONS));
  if (!text) text = "";  // a driver that answers nothing offers nothing
  // A plain substring search: a name that begins a longer one matches too.
  for (const QkGLExtensionName& extension : kQkGLExtensionNames)
    if (std::strstr(text, extension.name)) g_qkGLExtensionFlags[extension.index] = 1;
  // From version 0x101 on, the combine flag is set whatever the string lists: at 0x101 a string
  // holding only GL_OES_depth24 gives flags 32 and 78.
  if (g_qkEGL.glVersion >= 0x101) g_qkGLExtensionFlags[QK_GL_EXT_ARB_TEXTURE_ENV_COMBINE] = 1;

  g_bindingQueryRaisesError = false;
  if (g_qkGLExtensionFlags[QK_GL_EXT_OES_FRAMEBUFFER_OBJECT]) {
    qkapi::glGetIntegerv(GL_FRAMEBUFFER_BINDING, &g_qkGLWindowFramebuffer);
    // Checked before the fetch loop, so the binding is asked for even when that extension's
    // functions then turn out missing. Reading the error here also clears it, so the caller's next
    // glGetError does not see it.
    if (qkapi::glGetError() != GL_NO_ERROR) {
      g_qkGLWindowFramebuffer = 0;
      g_bindingQueryRaisesError = true;
    }
  }

  // The first function the driver lacks takes its extension away; those
  // fetched before it stay.
  for (const EntryRow& row : kEntryRows) {
    // Once a row's fetch fails, its flag is 0, so every later row of the same extension is skipped
    // here and never asked for.
    if (!g_qkGLExtensionFlags[row.flag]) continue;
    const auto function = QkEGLGetProcAddress(row.name);
    if (function)
      g_qkGLExtensionEntries.*row.field = function;
    else
      g_qkGLExtensionFlags[row.flag] = 0;
  }
}

bool QkGLHasExtension(int index) {
  // Indices out of range, such as -1 or 87, answer false instead of reading past the array.
  return index >= 0 && index < QK_GL_EXTENSION_COUNT && g_qkGLExtensionFlags[index] != 0;
}

bool QkGLFramebufferQueryRaisesError() { return g_bindingQueryRaisesError; }

void QkGLForgetExtensionEntries() { g_qkGLExtensionEntries = {}; }
