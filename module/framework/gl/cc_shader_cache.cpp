/*
 * Keeps one lazily created dictionary of linked built-in programs, looked up by name.
 */
#include "module/framework/gl/cc_shader_cache.h"

#include "module/framework/base/cc_dictionary.h"
#include "module/framework/gl/cc_builtin_shaders.h"
#include "module/framework/gl/cc_gl_program.h"

namespace scene2d {
namespace {

CCShaderCache* g_sharedShaderCache = nullptr;

}  // namespace

CCShaderCache* CCShaderCache::shared() {
  if (!g_sharedShaderCache) {
    g_sharedShaderCache = new CCShaderCache;
    // The built-ins are loaded on first use, so every lookup through shared() finds them.
    g_sharedShaderCache->loadBuiltinShaders();
  }
  return g_sharedShaderCache;
}

void CCShaderCache::purgeShared() {
  if (!g_sharedShaderCache) return;
  CCShaderCache* cache = g_sharedShaderCache;
  g_sharedShaderCache = nullptr;
  // The global is cleared before release, so a later shared() creates and loads a new cache.
  cache->release();
}

CCShaderCache::CCShaderCache() : programs_(new CCDictionary) {}

CCShaderCache::~CCShaderCache() { programs_->release(); }

CCGLProgram* CCShaderCache::findProgram(const char* name) const {
  return static_cast<CCGLProgram*>(programs_->objectForKey(name));
}

void CCShaderCache::loadBuiltinShaders() {
  for (const ccBuiltinProgram& builtin : kCCBuiltinPrograms) {
    auto* program = new CCGLProgram;
    program->initWithSources(builtin.vertexSource, builtin.fragmentSource);
    for (const ccBuiltinAttribute* attribute = builtin.attributes; attribute->name; ++attribute)
      program->bindAttribute(attribute->name, attribute->index);
    program->link();
    program->findBuiltinUniforms();
    programs_->setObject(program, builtin.name);
    program->release();
  }
}

}  // namespace scene2d
