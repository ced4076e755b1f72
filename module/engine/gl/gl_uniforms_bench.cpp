// Uniform values as a frame gives them, kept for the rebuild against the
// same calls without "CacheShaders": a matrix and a colour per draw, with
// the allocations each call makes (none once a value is kept).
#include <benchmark/benchmark.h>

#include "module/engine/gl/gl_bench_layer.h"
#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_quad.h"
#include "module/engine/gl/gl_settings.h"

namespace {

using namespace qkgl;
using namespace qkbench;

constexpr int kCalls = 1024;

void run(benchmark::State& state, bool kept) {
  if (!startLayer()) return state.SkipWithError("Mesa does not start");
  const GLuint program = QkGLQuadProgramHandle();
  glUseProgram(program);
  const GLint matrix = glGetUniformLocation(program, "inPMVMat");
  const GLint colour = glGetUniformLocation(program, "inColour");
  QkGLSetInt(QK_GL_CACHE_SHADERS, kept ? 1 : 0);
  GLfloat values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glUniformMatrix4fv(matrix, 1, GL_FALSE, values);  // the entries exist from here
  glUniform4f(colour, 1.0f, 1.0f, 1.0f, 1.0f);
  g_allocations = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCalls; ++i) {
      values[12] = float(i);
      glUniformMatrix4fv(matrix, 1, GL_FALSE, values);
      glUniform4f(colour, 1.0f, 0.5f, float(i & 255) / 255.0f, 1.0f);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCalls * 2);
  state.counters["allocations/call"] = double(g_allocations) / double(state.iterations() * kCalls * 2);
  QkGLSetInt(QK_GL_CACHE_SHADERS, 1);
  endLayer();
}

void BM_UniformsKept(benchmark::State& state) { run(state, true); }
void BM_UniformsNotKept(benchmark::State& state) { run(state, false); }

BENCHMARK(BM_UniformsKept);
BENCHMARK(BM_UniformsNotKept);

}  // namespace

BENCHMARK_MAIN();
