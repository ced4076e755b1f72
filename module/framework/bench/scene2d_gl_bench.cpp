// The framework's matrix work per node and per draw: a scene walk's push,
// multiply and pop over 10,000 nodes, the 4x4 product and inverse, and the
// built-in uniforms of a draw whose matrices did not change (on Mesa
// through the fake host; a counter shows the GL calls each made: none).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "module/engine/gl/egl_state.h"
#include "module/engine/gl/gl_layer.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/gl/cc_affine_gl.h"
#include "module/framework/gl/cc_builtin_shaders.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/gl/cc_gl_program.h"
#include "module/framework/gl/cc_gl_state_cache.h"
#include "module/framework/gl/cc_shader_cache.h"

using namespace scene2d;

namespace {

void startModule() {
  qkfake::FakeHost::get().reset();
  testGameMain() = TestGameMain{};
  QkCrtStartup();
}

// A node's transform: turned a little, scaled and moved.
ccMat4 nodeMatrix(int i) {
  ccMat4 m;
  ccAffineToGLMatrix(ccAffineMake(0.96f, 0.28f, -0.28f, 0.96f, float(i % 100), float(i % 37)), &m);
  return m;
}

void BM_SceneWalkPushMultiplyPop(benchmark::State& state) {
  startModule();
  const int nodes = int(state.range(0));
  const ccMat4 node = nodeMatrix(7);
  ccGLMatrixMode(qkgl::GL_MODELVIEW);
  for (auto _ : state) {
    for (int i = 0; i < nodes; ++i) {
      ccGLPushMatrix();
      ccGLMultMatrix(&node);
      ccGLPopMatrix();
    }
  }
  ccMat4 top;
  ccGLGetMatrix(qkgl::GL_MODELVIEW, &top);
  benchmark::DoNotOptimize(top);
  state.SetItemsProcessed(state.iterations() * nodes);
  ccGLResetStateCache();
}

void BM_Mat4Multiply(benchmark::State& state) {
  ccMat4 a = nodeMatrix(3), b = nodeMatrix(5), out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ccMat4Multiply(&out, &a, &b));
    benchmark::ClobberMemory();
  }
}

void BM_Mat4Invert(benchmark::State& state) {
  // A node's transform moved away from the eye: invertible, no zeros to
  // spare the pivot search.
  ccMat4 m = nodeMatrix(11), out;
  m.mat[14] = -664.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ccMat4Invert(&out, &m));
    benchmark::ClobberMemory();
  }
}

void BM_SetBuiltinUniformsUnchanged(benchmark::State& state) {
  startModule();
  qkfake::FakeGL& gl = qkfake::FakeGL::get();
  if (!gl.start() || !QkGLInit()) {
    state.SkipWithError("no GL on Mesa");
    return;
  }
  CCGLProgram* program = CCShaderCache::shared()->findProgram(kCCShaderPositionTextureColor);
  ccMat4 ortho;
  ccGLMatrixMode(qkgl::GL_PROJECTION);
  ccGLMultMatrix(ccMat4Ortho(&ortho, 0, 1024, 0, 768, -1024, 1024));
  ccGLMatrixMode(qkgl::GL_MODELVIEW);
  ccGLTranslate(100, 50, 0);
  program->use();
  program->setBuiltinUniforms();
  const size_t before = gl.calls.size();
  for (auto _ : state) program->setBuiltinUniforms();
  state.counters["gl_calls_per_draw"] = double(gl.calls.size() - before) / double(state.iterations());
  CCShaderCache::purgeShared();
  ccGLResetStateCache();
  while (g_qkEGL.initCount > 0) QkGLTerminate();
  gl.stop();
}

BENCHMARK(BM_SceneWalkPushMultiplyPop)->Arg(10000);
BENCHMARK(BM_Mat4Multiply);
BENCHMARK(BM_Mat4Invert);
BENCHMARK(BM_SetBuiltinUniformsUnchanged);

}  // namespace

BENCHMARK_MAIN();
