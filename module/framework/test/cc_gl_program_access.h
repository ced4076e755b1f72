// What tests read of CCGLProgram beyond its public face.
#pragma once

#include "module/framework/gl/cc_gl_program.h"

namespace scene2d {

struct CCGLProgramTestAccess {
  static qkgl::GLuint getProgram(const CCGLProgram& self) { return self.program_; }
  static bool usesTime(const CCGLProgram& self) { return self.usesTime_; }
};

}  // namespace scene2d
