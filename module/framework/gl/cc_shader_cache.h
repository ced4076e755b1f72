// The framework's built-in programs by name: built once, on first use, and
// kept until the director's purge.
#pragma once

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCDictionary;
class CCGLProgram;

class CCShaderCache : public CCObject {
 public:
  // The cache, built with every built-in program on first use.
  static CCShaderCache* shared();
  // Releases the cache and its programs; the next shared() builds them
  // again. Nothing when there is no cache.
  static void purgeShared();

  // The program stored under the name, or null.
  CCGLProgram* findProgram(const char* name) const;
  // Compiles, links and stores the eight built-in programs.
  void loadBuiltinShaders();

 private:
  CCShaderCache();
  ~CCShaderCache() override;

  CCDictionary* programs_;  // the only reference to each program
};

}  // namespace scene2d
