// The EGL and OpenGL ES types and the Khronos values the module uses, in
// the namespace qkgl (no system GL header: the module must not see the
// system library's global names).
#pragma once

#include <cstdint>

#include "module/engine/api/api_stubs.h"

namespace qkgl {

using qkapi::EGLBoolean;
using qkapi::EGLConfig;
using qkapi::EGLContext;
using qkapi::EGLDisplay;
using qkapi::EGLenum;
using qkapi::EGLint;
using qkapi::EGLNativeWindowType;
using qkapi::EGLSurface;
using qkapi::__eglMustCastToProperFunctionPointerType;

using qkapi::GLbitfield;
using qkapi::GLboolean;
using qkapi::GLchar;
using qkapi::GLenum;
using qkapi::GLfixed;
using qkapi::GLfloat;
using qkapi::GLint;
using qkapi::GLintptr;
using qkapi::GLsizei;
using qkapi::GLsizeiptr;
using qkapi::GLubyte;
using qkapi::GLuint;

// ---- OpenGL ES -------------------------------------------------------------------------
constexpr GLboolean GL_FALSE = 0;
// GLboolean values; GL_TRUE shares the value 1 with GL_ONE, so the two names cannot both be case
// labels of one switch over GLenum.
constexpr GLboolean GL_TRUE = 1;

// glGetError answers GL_NO_ERROR when no error flag is set; each call returns and clears one
// recorded flag.
constexpr GLenum GL_NO_ERROR = 0;
constexpr GLenum GL_INVALID_ENUM = 0x0500;
constexpr GLenum GL_INVALID_VALUE = 0x0501;
constexpr GLenum GL_INVALID_OPERATION = 0x0502;
constexpr GLenum GL_OUT_OF_MEMORY = 0x0505;

// Bits ORed into the single mask of glClear: GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT gives
// 0x4100.
constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x0100;
constexpr GLbitfield GL_STENCIL_BUFFER_BIT = 0x0400;
constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x4000;

// Primitive modes for glDrawArrays and glDrawElements; GL_POINTS is 0, the same value as GL_NONE,
// GL_ZERO, GL_FALSE and GL_NO_ERROR.
constexpr GLenum GL_POINTS = 0x0000;
constexpr GLenum GL_TRIANGLES = 0x0004;
constexpr GLenum GL_TRIANGLE_STRIP = 0x0005;

// Capabilities for glEnable and names for glGet; GL_VIEWPORT and GL_SCISSOR_BOX each answer four
// integers: x, y, width, height.
constexpr GLenum GL_DEPTH_TEST = 0x0B71;
constexpr GLenum GL_BLEND = 0x0BE2;
constexpr GLenum GL_SCISSOR_BOX = 0x0C10;
constexpr GLenum GL_SCISSOR_TEST = 0x0C11;
constexpr GLenum GL_COLOR_CLEAR_VALUE = 0x0C22;
constexpr GLenum GL_VIEWPORT = 0x0BA2;
constexpr GLenum GL_MATRIX_MODE = 0x0BA0;
constexpr GLenum GL_MODELVIEW_MATRIX = 0x0BA6;
constexpr GLenum GL_PROJECTION_MATRIX = 0x0BA7;
// Row alignment for pixel transfers: 1, 2, 4 or 8, 4 by default, so a 5-pixel GL_RGB row of 15
// bytes is taken as 16 unless the alignment is 1.
constexpr GLenum GL_UNPACK_ALIGNMENT = 0x0CF5;
constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;

constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
constexpr GLenum GL_FLOAT = 0x1406;
constexpr GLenum GL_RGB = 0x1907;
constexpr GLenum GL_RGBA = 0x1908;

// Targets of glMatrixMode in OpenGL ES 1.x, each with its own matrix stack.
constexpr GLenum GL_MODELVIEW = 0x1700;
constexpr GLenum GL_PROJECTION = 0x1701;
constexpr GLenum GL_TEXTURE = 0x1702;

// Names for glGetString; GL_EXTENSIONS answers one space-separated list.
constexpr GLenum GL_VENDOR = 0x1F00;
constexpr GLenum GL_RENDERER = 0x1F01;
constexpr GLenum GL_VERSION = 0x1F02;
constexpr GLenum GL_EXTENSIONS = 0x1F03;

// Texture parameter names and values; GL_LINEAR also serves as a fog mode.
constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
constexpr GLenum GL_TEXTURE_WRAP_S = 0x2802;
constexpr GLenum GL_TEXTURE_WRAP_T = 0x2803;
constexpr GLenum GL_NEAREST = 0x2600;
constexpr GLenum GL_LINEAR = 0x2601;
constexpr GLenum GL_CLAMP_TO_EDGE = 0x812F;

constexpr GLenum GL_VERTEX_ARRAY = 0x8074;
constexpr GLenum GL_TEXTURE_COORD_ARRAY = 0x8078;
// Texture units count up from GL_TEXTURE0: unit 3 is GL_TEXTURE0 + 3, 0x84C3.
constexpr GLenum GL_TEXTURE0 = 0x84C0;
constexpr GLenum GL_ARRAY_BUFFER = 0x8892;
constexpr GLenum GL_ELEMENT_ARRAY_BUFFER = 0x8893;
// Shader types for glCreateShader; the status queries answer GL_TRUE or GL_FALSE through
// glGetShaderiv and glGetProgramiv.
constexpr GLenum GL_FRAGMENT_SHADER = 0x8B30;
constexpr GLenum GL_VERTEX_SHADER = 0x8B31;
constexpr GLenum GL_COMPILE_STATUS = 0x8B81;
constexpr GLenum GL_LINK_STATUS = 0x8B82;
constexpr GLenum GL_FRAMEBUFFER_BINDING = 0x8CA6;
constexpr GLenum GL_RENDERBUFFER_BINDING = 0x8CA7;
constexpr GLenum GL_FRAMEBUFFER = 0x8D40;
constexpr GLenum GL_RENDERBUFFER = 0x8D41;

// Shaders and programs.
constexpr GLenum GL_DELETE_STATUS = 0x8B80;
// GL_INFO_LOG_LENGTH counts the terminating null and is 0 when there is no log.
constexpr GLenum GL_INFO_LOG_LENGTH = 0x8B84;
constexpr GLenum GL_ACTIVE_UNIFORMS = 0x8B86;
constexpr GLenum GL_SHADER_TYPE = 0x8B4F;
constexpr GLenum GL_SHADER_COMPILER = 0x8DFA;
// OES_get_program_binary queries: the count from GL_NUM_PROGRAM_BINARY_FORMATS_OES sizes the array
// that GL_PROGRAM_BINARY_FORMATS_OES fills.
constexpr GLenum GL_PROGRAM_BINARY_LENGTH_OES = 0x8741;
constexpr GLenum GL_NUM_PROGRAM_BINARY_FORMATS_OES = 0x87FE;
constexpr GLenum GL_PROGRAM_BINARY_FORMATS_OES = 0x87FF;

// Framebuffer objects.
constexpr GLenum GL_NONE = 0;
// glCheckFramebufferStatus answers GL_FRAMEBUFFER_COMPLETE when the bound framebuffer can be drawn
// to; any other value names the problem.
constexpr GLenum GL_FRAMEBUFFER_COMPLETE = 0x8CD5;
constexpr GLenum GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE = 0x8CD0;
constexpr GLenum GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME = 0x8CD1;
constexpr GLenum GL_COLOR_ATTACHMENT0 = 0x8CE0;
constexpr GLenum GL_DEPTH_ATTACHMENT = 0x8D00;
constexpr GLenum GL_STENCIL_ATTACHMENT = 0x8D20;
constexpr GLenum GL_RGBA4 = 0x8056;
constexpr GLenum GL_DEPTH_COMPONENT16 = 0x81A5;
constexpr GLenum GL_RGB565 = 0x8D62;
constexpr GLenum GL_STENCIL_INDEX8 = 0x8D48;
constexpr GLenum GL_RENDERBUFFER_WIDTH = 0x8D42;
constexpr GLenum GL_RENDERBUFFER_INTERNAL_FORMAT = 0x8D44;

// Comparisons, stencil operations, faces, blending.
constexpr GLenum GL_ZERO = 0;
// Blend factors, depth and stencil functions; GL_ZERO and GL_ONE share 0 and 1 with GL_FALSE and
// GL_TRUE.
constexpr GLenum GL_ONE = 1;
constexpr GLenum GL_SRC_COLOR = 0x0300;
constexpr GLenum GL_SRC_ALPHA = 0x0302;
constexpr GLenum GL_ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr GLenum GL_LESS = 0x0201;
constexpr GLenum GL_EQUAL = 0x0202;
constexpr GLenum GL_LEQUAL = 0x0203;
constexpr GLenum GL_ALWAYS = 0x0207;
// Faces for glCullFace and the stencil calls; GL_CW and GL_CCW choose the front winding in
// glFrontFace.
constexpr GLenum GL_FRONT = 0x0404;
constexpr GLenum GL_BACK = 0x0405;
constexpr GLenum GL_FRONT_AND_BACK = 0x0408;
constexpr GLenum GL_CW = 0x0900;
constexpr GLenum GL_CCW = 0x0901;
constexpr GLenum GL_KEEP = 0x1E00;
constexpr GLenum GL_REPLACE = 0x1E01;
constexpr GLenum GL_INCR = 0x1E02;
constexpr GLenum GL_FUNC_ADD = 0x8006;
constexpr GLenum GL_FUNC_SUBTRACT = 0x800A;
// Logic operations apply only while GL_COLOR_LOGIC_OP is enabled.
constexpr GLenum GL_COPY = 0x1503;
constexpr GLenum GL_XOR = 0x1506;
constexpr GLenum GL_FLAT = 0x1D00;
constexpr GLenum GL_SMOOTH = 0x1D01;
// Values for glHint, given with one of the hint targets below.
constexpr GLenum GL_DONT_CARE = 0x1100;
constexpr GLenum GL_FASTEST = 0x1101;
constexpr GLenum GL_NICEST = 0x1102;

// Capabilities.
constexpr GLenum GL_POINT_SMOOTH = 0x0B10;
constexpr GLenum GL_LINE_SMOOTH = 0x0B20;
constexpr GLenum GL_CULL_FACE = 0x0B44;
constexpr GLenum GL_LIGHTING = 0x0B50;
constexpr GLenum GL_COLOR_MATERIAL = 0x0B57;
constexpr GLenum GL_FOG = 0x0B60;
constexpr GLenum GL_STENCIL_TEST = 0x0B90;
constexpr GLenum GL_NORMALIZE = 0x0BA1;
constexpr GLenum GL_ALPHA_TEST = 0x0BC0;
constexpr GLenum GL_DITHER = 0x0BD0;
constexpr GLenum GL_COLOR_LOGIC_OP = 0x0BF2;
// Clip planes and lights count up from their first: light 2 is GL_LIGHT0 + 2, 0x4002;
// GL_MAX_CLIP_PLANES bounds the planes.
constexpr GLenum GL_CLIP_PLANE0 = 0x3000;
constexpr GLenum GL_LIGHT0 = 0x4000;
constexpr GLenum GL_POLYGON_OFFSET_FILL = 0x8037;
constexpr GLenum GL_RESCALE_NORMAL = 0x803A;
constexpr GLenum GL_MULTISAMPLE = 0x809D;
constexpr GLenum GL_SAMPLE_ALPHA_TO_COVERAGE = 0x809E;
constexpr GLenum GL_SAMPLE_ALPHA_TO_ONE = 0x809F;
constexpr GLenum GL_SAMPLE_COVERAGE = 0x80A0;
constexpr GLenum GL_POINT_SPRITE_OES = 0x8861;

// Client arrays.
constexpr GLenum GL_NORMAL_ARRAY = 0x8075;
constexpr GLenum GL_COLOR_ARRAY = 0x8076;
constexpr GLenum GL_POINT_SIZE_ARRAY_OES = 0x8B9C;

// Hints.
constexpr GLenum GL_PERSPECTIVE_CORRECTION_HINT = 0x0C50;
constexpr GLenum GL_POINT_SMOOTH_HINT = 0x0C51;
constexpr GLenum GL_LINE_SMOOTH_HINT = 0x0C52;
constexpr GLenum GL_FOG_HINT = 0x0C54;
constexpr GLenum GL_GENERATE_MIPMAP_HINT = 0x8192;

// Lights, material, fog.
constexpr GLenum GL_LIGHT_MODEL_TWO_SIDE = 0x0B52;
constexpr GLenum GL_LIGHT_MODEL_AMBIENT = 0x0B53;
constexpr GLenum GL_AMBIENT = 0x1200;
constexpr GLenum GL_DIFFUSE = 0x1201;
constexpr GLenum GL_SPECULAR = 0x1202;
constexpr GLenum GL_POSITION = 0x1203;
constexpr GLenum GL_SPOT_DIRECTION = 0x1204;
constexpr GLenum GL_SPOT_EXPONENT = 0x1205;
// GL_SPOT_CUTOFF accepts 0 to 90 degrees, or 180 for a light that is not a spot.
constexpr GLenum GL_SPOT_CUTOFF = 0x1206;
constexpr GLenum GL_CONSTANT_ATTENUATION = 0x1207;
constexpr GLenum GL_LINEAR_ATTENUATION = 0x1208;
constexpr GLenum GL_QUADRATIC_ATTENUATION = 0x1209;
constexpr GLenum GL_EMISSION = 0x1600;
constexpr GLenum GL_SHININESS = 0x1601;
constexpr GLenum GL_AMBIENT_AND_DIFFUSE = 0x1602;
// Fog parameters; GL_FOG_MODE takes GL_EXP or GL_LINEAR.
constexpr GLenum GL_FOG_DENSITY = 0x0B62;
constexpr GLenum GL_FOG_START = 0x0B63;
constexpr GLenum GL_FOG_END = 0x0B64;
constexpr GLenum GL_FOG_MODE = 0x0B65;
constexpr GLenum GL_FOG_COLOR = 0x0B66;
constexpr GLenum GL_EXP = 0x0800;

// Texture environment.
constexpr GLenum GL_TEXTURE_ENV_MODE = 0x2200;
constexpr GLenum GL_TEXTURE_ENV_COLOR = 0x2201;
constexpr GLenum GL_TEXTURE_ENV = 0x2300;
constexpr GLenum GL_ADD = 0x0104;
constexpr GLenum GL_MODULATE = 0x2100;
constexpr GLenum GL_DECAL = 0x2101;
constexpr GLenum GL_COMBINE = 0x8570;
constexpr GLenum GL_COMBINE_RGB = 0x8571;
constexpr GLenum GL_COMBINE_ALPHA = 0x8572;
// GL_RGB_SCALE and GL_ALPHA_SCALE accept only 1, 2 or 4.
constexpr GLenum GL_RGB_SCALE = 0x8573;
constexpr GLenum GL_ALPHA_SCALE = 0x0D1C;
constexpr GLenum GL_CONSTANT = 0x8576;
constexpr GLenum GL_PREVIOUS = 0x8578;
// Sources and operands step by one, the alpha form 8 above the colour form: GL_SRC2_ALPHA is
// GL_SRC0_RGB + 8 + 2, 0x858A.
constexpr GLenum GL_SRC0_RGB = 0x8580;
constexpr GLenum GL_SRC1_RGB = 0x8581;
constexpr GLenum GL_SRC2_RGB = 0x8582;
constexpr GLenum GL_SRC0_ALPHA = 0x8588;
constexpr GLenum GL_SRC1_ALPHA = 0x8589;
constexpr GLenum GL_SRC2_ALPHA = 0x858A;
constexpr GLenum GL_OPERAND0_RGB = 0x8590;
constexpr GLenum GL_OPERAND1_RGB = 0x8591;
constexpr GLenum GL_OPERAND2_RGB = 0x8592;
constexpr GLenum GL_OPERAND0_ALPHA = 0x8598;
constexpr GLenum GL_OPERAND1_ALPHA = 0x8599;
constexpr GLenum GL_OPERAND2_ALPHA = 0x859A;

// Textures.
constexpr GLenum GL_TEXTURE_BINDING_2D = 0x8069;
constexpr GLenum GL_TEXTURE_CUBE_MAP = 0x8513;
constexpr GLenum GL_TEXTURE_BINDING_CUBE_MAP = 0x8514;
// The six cube faces are consecutive: face f in 0..5 is GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, ending
// at 0x851A.
constexpr GLenum GL_TEXTURE_CUBE_MAP_POSITIVE_X = 0x8515;
constexpr GLenum GL_TEXTURE_CUBE_MAP_NEGATIVE_Z = 0x851A;
constexpr GLenum GL_GENERATE_MIPMAP = 0x8191;
constexpr GLenum GL_NEAREST_MIPMAP_LINEAR = 0x2702;
constexpr GLenum GL_REPEAT = 0x2901;
constexpr GLenum GL_ALPHA = 0x1906;
constexpr GLenum GL_LUMINANCE = 0x1909;
constexpr GLenum GL_LUMINANCE_ALPHA = 0x190A;
// The packed types hold a whole pixel in one unsigned short; GL_UNSIGNED_SHORT_5_6_5 goes with
// GL_RGB, the other two with GL_RGBA.
constexpr GLenum GL_BGRA_EXT = 0x80E1;
constexpr GLenum GL_UNSIGNED_SHORT_4_4_4_4 = 0x8033;
constexpr GLenum GL_UNSIGNED_SHORT_5_5_5_1 = 0x8034;
constexpr GLenum GL_UNSIGNED_SHORT_5_6_5 = 0x8363;

// Queries.
constexpr GLenum GL_CURRENT_COLOR = 0x0B00;
constexpr GLenum GL_CURRENT_NORMAL = 0x0B02;
constexpr GLenum GL_TEXTURE_MATRIX = 0x0BA8;
constexpr GLenum GL_MAX_CLIP_PLANES = 0x0D32;
constexpr GLenum GL_ACTIVE_TEXTURE = 0x84E0;
constexpr GLenum GL_CLIENT_ACTIVE_TEXTURE = 0x84E1;
constexpr GLenum GL_MAX_TEXTURE_UNITS = 0x84E2;
constexpr GLenum GL_ARRAY_BUFFER_BINDING = 0x8894;
constexpr GLenum GL_ELEMENT_ARRAY_BUFFER_BINDING = 0x8895;
constexpr GLenum GL_MAX_VERTEX_ATTRIBS = 0x8869;
constexpr GLenum GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS = 0x8B4D;
constexpr GLenum GL_CURRENT_PROGRAM = 0x8B8D;

// Usage hints for glBufferData.
constexpr GLenum GL_STATIC_DRAW = 0x88E4;
constexpr GLenum GL_DYNAMIC_DRAW = 0x88E8;
// Vertex-array type for 16.16 fixed point, the form GLfixed carries: 1.5 is 0x18000.
constexpr GLenum GL_FIXED = 0x140C;

// ---- EGL -------------------------------------------------------------------------------
constexpr EGLBoolean EGL_FALSE = 0;
// eglGetError answers EGL_SUCCESS when nothing failed; EGL_NONE ends every attribute list of name
// and value pairs.
constexpr EGLBoolean EGL_TRUE = 1;
constexpr EGLint EGL_SUCCESS = 0x3000;
constexpr EGLint EGL_NONE = 0x3038;

// Attributes for eglChooseConfig and eglGetConfigAttrib; EGL_SLOW_CONFIG is one value of
// EGL_CONFIG_CAVEAT.
constexpr EGLint EGL_ALPHA_SIZE = 0x3021;
constexpr EGLint EGL_BLUE_SIZE = 0x3022;
constexpr EGLint EGL_GREEN_SIZE = 0x3023;
constexpr EGLint EGL_RED_SIZE = 0x3024;
constexpr EGLint EGL_DEPTH_SIZE = 0x3025;
constexpr EGLint EGL_STENCIL_SIZE = 0x3026;
constexpr EGLint EGL_CONFIG_CAVEAT = 0x3027;
constexpr EGLint EGL_CONFIG_ID = 0x3028;
constexpr EGLint EGL_SAMPLES = 0x3031;
constexpr EGLint EGL_SAMPLE_BUFFERS = 0x3032;
constexpr EGLint EGL_SURFACE_TYPE = 0x3033;
constexpr EGLint EGL_RENDERABLE_TYPE = 0x3040;
constexpr EGLint EGL_SLOW_CONFIG = 0x3050;
constexpr EGLint EGL_HEIGHT = 0x3056;
constexpr EGLint EGL_WIDTH = 0x3057;
// Which surface eglGetCurrentSurface answers.
constexpr EGLint EGL_DRAW = 0x3059;
constexpr EGLint EGL_READ = 0x305A;
// Given in the eglCreateContext list with 1 or 2 for the OpenGL ES major version.
constexpr EGLint EGL_CONTEXT_CLIENT_VERSION = 0x3098;

// EGL_PBUFFER_BIT and EGL_OPENGL_ES_BIT are both 1 but belong to different masks, EGL_SURFACE_TYPE
// and EGL_RENDERABLE_TYPE.
constexpr EGLint EGL_PBUFFER_BIT = 0x0001;
constexpr EGLint EGL_WINDOW_BIT = 0x0004;
constexpr EGLint EGL_OPENGL_ES_BIT = 0x0001;
constexpr EGLint EGL_OPENGL_ES2_BIT = 0x0004;

// Value for eglBindAPI, which selects the API later EGL context calls apply to.
constexpr EGLenum EGL_OPENGL_ES_API = 0x30A0;

}  // namespace qkgl

// The layer's entries (QkGLEnable, ...) are global Qk functions like the
// rest of the engine; their signatures name the types, which have no
// linkage of their own.
using qkgl::__eglMustCastToProperFunctionPointerType;
using qkgl::EGLBoolean;
using qkgl::EGLConfig;
using qkgl::EGLContext;
using qkgl::EGLDisplay;
using qkgl::EGLenum;
using qkgl::EGLint;
using qkgl::EGLNativeWindowType;
using qkgl::EGLSurface;
using qkgl::GLbitfield;
using qkgl::GLboolean;
using qkgl::GLchar;
using qkgl::GLenum;
using qkgl::GLfixed;
using qkgl::GLfloat;
using qkgl::GLint;
using qkgl::GLintptr;
using qkgl::GLsizei;
using qkgl::GLsizeiptr;
using qkgl::GLubyte;
using qkgl::GLuint;
