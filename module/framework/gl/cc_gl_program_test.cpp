// Programs on Mesa: the prefix the driver receives, the built-in uniforms,
// the uniform cache and the failure of a shader that does not compile.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/gl/cc_gl_matrix.h"
#include "module/framework/gl/cc_gl_program.h"
#include "module/framework/test/cc_gl_program_access.h"
#include "module/framework/test/framework_gl_fixture.h"

namespace scene2d {
namespace {

using namespace qkgl;

// The block the program puts before each source, written out here so the driver's text can be
// compared whole.
constexpr const char* kUniformBlock =
    "uniform mat4 CC_PMatrix;\n"
    "uniform mat4 CC_MVMatrix;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "uniform vec4 CC_Time;\n"
    "uniform vec4 CC_SinTime;\n"
    "uniform vec4 CC_CosTime;\n"
    "uniform vec4 CC_Random01;\n"
    "//CC INCLUDES END\n"
    "\n";

// The default fragment stage for programs whose vertex source is the one under test.
constexpr const char* kWhite = "void main() { gl_FragColor = vec4(1.0); }\n";

// ---- what the driver receives ----
struct ShaderText {
  // The stage, looked up from the shader id, since glShaderSource does not carry it.
  GLenum type;
  // The number of strings the program passed in one call.
  GLsizei strings;
  // Every string, joined in order, as the driver would read them.
  std::string text;
};
// Filled as each shader is created, so the source recorder can name its stage.
std::map<GLuint, GLenum> g_shaderTypes;
std::vector<ShaderText> g_shaderTexts;
// Only the first matrix of each call is kept; every call here sends one.
std::map<GLint, std::vector<float>> g_matrices;  // by location, the last sent

GLuint recordCreateShader(GLenum type) {
  // Passes the call on to the fake driver's own function, so the shader really exists, and records
  // the id it gives.
  const GLuint shader = qkfake::FakeGL::get().driverAs<GLuint (*)(GLenum)>("glCreateShader")(type);
  g_shaderTypes[shader] = type;
  return shader;
}

void recordShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths) {
  ShaderText seen{g_shaderTypes[shader], count, ""};
  for (GLsizei i = 0; i < count; ++i)
    seen.text += lengths && lengths[i] >= 0 ? std::string(strings[i], size_t(lengths[i])) : std::string(strings[i]);
  g_shaderTexts.push_back(seen);
  using Fn = void (*)(GLuint, GLsizei, const GLchar* const*, const GLint*);
  // Forwarded after recording, so the compile that follows sees the same text.
  qkfake::FakeGL::get().driverAs<Fn>("glShaderSource")(shader, count, strings, lengths);
}

void recordUniformMatrix(GLint location, GLsizei count, GLboolean transpose, const GLfloat* values) {
  // Forwarded after recording, so the driver still receives every matrix.
  g_matrices[location].assign(values, values + 16);
  using Fn = void (*)(GLint, GLsizei, GLboolean, const GLfloat*);
  qkfake::FakeGL::get().driverAs<Fn>("glUniformMatrix4fv")(location, count, transpose, values);
}

class ProgramTest : public FrameworkGLTest {
 protected:
  void SetUp() override {
    FrameworkGLTest::SetUp();
    // Every test runs on a real 32 by 32 context.
    ASSERT_TRUE(startGL(32, 32, false));
    // The recorders are file-wide and outlive a test, so each test starts them empty.
    g_shaderTypes.clear();
    g_shaderTexts.clear();
    g_matrices.clear();
  }
  void TearDown() override {
    // Releases only the programs still listed; those let go earlier were taken off the list.
    for (CCGLProgram* program : programs_) program->release();
    FrameworkGLTest::TearDown();
  }

  // A program of our own, made as the shader cache makes its programs.
  CCGLProgram* make(const char* vertexSource, const char* fragmentSource = kWhite) {
    // The same steps the shader cache runs: sources, the position attribute at index 0, link, then
    // the built-in lookups.
    auto* program = new CCGLProgram;
    program->initWithSources(vertexSource, fragmentSource);
    program->bindAttribute("a_position", 0);
    program->link();
    program->findBuiltinUniforms();
    programs_.push_back(program);
    return program;
  }

  void releaseProgram(CCGLProgram* program) {
    // Taken off the list first, so TearDown does not release it a second time.
    programs_.erase(std::find(programs_.begin(), programs_.end(), program));
    program->release();
  }

  // The recorded calls of that name from `from` on.
  std::vector<qkfake::GLCall> callsSince(size_t from, const std::string& name) const {
    std::vector<qkfake::GLCall> out;
    // Scans the fake driver's call log from a mark taken before the step under test.
    for (size_t i = from; i < gl().calls.size(); ++i)
      if (name == gl().calls[i].name) out.push_back(gl().calls[i]);
    return out;
  }

 private:
  std::vector<CCGLProgram*> programs_;
};

TEST_F(ProgramTest, EachShaderReachesTheDriverBehindThePrefixOfItsStage) {
  // Both recorders forward to the driver, so the program is still built as usual.
  gl().replace("glCreateShader", reinterpret_cast<void*>(recordCreateShader));
  gl().replace("glShaderSource", reinterpret_cast<void*>(recordShaderSource));
  const char* vertex = "attribute vec4 a_position;\nvoid main() { gl_Position = CC_MVPMatrix * a_position; }\n";
  const size_t from = gl().calls.size();
  CCGLProgram* program = make(vertex);
  ASSERT_EQ(g_shaderTexts.size(), 2u);
  EXPECT_EQ(g_shaderTexts[0].type, GL_VERTEX_SHADER);
  // The vertex stage gets the high-precision line, then the shared block, then the source as
  // given.
  EXPECT_EQ(g_shaderTexts[0].text, std::string("precision highp float;\n") + kUniformBlock + vertex);
  EXPECT_EQ(g_shaderTexts[1].type, GL_FRAGMENT_SHADER);
  EXPECT_EQ(g_shaderTexts[1].text, std::string("precision mediump float;\n") + kUniformBlock + kWhite);
  // One attach for each of the two compiled stages.
  EXPECT_EQ(countSince(from, "glAttachShader"), 2);
  // Linked, the shaders are let go; the GL layer keeps attached shaders until
  // their program goes, so the driver sees the deletes only then.
  EXPECT_EQ(countSince(from, "glDeleteShader"), 0);
  releaseProgram(program);
  // Releasing the program deletes it, and the two flagged shaders go with it.
  EXPECT_EQ(countSince(from, "glDeleteShader"), 2);
}

TEST_F(ProgramTest, ANullSourceCompilesNothing) {
  const size_t from = gl().calls.size();
  auto* program = new CCGLProgram;
  GLuint shader = 77;
  // A null source is refused before any shader is created.
  EXPECT_FALSE(program->compileShader(&shader, GL_VERTEX_SHADER, nullptr));
  // The id passed in is left as it was.
  EXPECT_EQ(shader, 77u);
  program->initWithSources(nullptr, kWhite);
  // The fragment stage is the only one created.
  EXPECT_EQ(countSince(from, "glCreateShader"), 1);
  // Only the fragment shader is attached.
  EXPECT_EQ(countSince(from, "glAttachShader"), 1);
  program->release();
  // The release deletes the program object that initWithSources created.
  EXPECT_EQ(countSince(from, "glDeleteProgram"), 1);
}

TEST_F(ProgramTest, AShaderThatDoesNotCompileIsLoggedThenEndsTheProcess) {
  auto* program = new CCGLProgram;
  GLuint shader = 0;
  // The answer is false only because the exit comes back.
  EXPECT_FALSE(program->compileShader(&shader, GL_FRAGMENT_SHADER, "void main() { gl_FragColor = nonsense; }\n"));
  // The fake host's exit comes back; a real one does not.
  EXPECT_EQ(host().deviceExits, std::vector<int32_t>{255});
  // One debug line (the driver's log may hold several).
  ASSERT_FALSE(host().output.empty());
  const std::string& line = host().output[0];
  // The line starts with the framework's debug prefix and the stage's name.
  EXPECT_EQ(line.rfind("scene2d debug info [fragment shader does not compile: ", 0), 0u) << line;
  EXPECT_NE(line.find("nonsense"), std::string::npos) << "the driver's log names the fault: " << line;
  // The last line ends with the closing bracket, so no trailing line break from the log sits
  // before it.
  EXPECT_EQ(host().output.back().back(), ']');
  // The failed shader was never attached, so the test deletes it.
  glDeleteShader(shader);
  program->release();
}

TEST_F(ProgramTest, TheBuiltinUniformsItLacksAreAtMinusOneAndTheSamplerIsOnUnitZero) {
  const char* vertex =
      "attribute vec4 a_position;\n"
      "attribute vec2 a_texCoord;\n"
      "varying vec2 v_texCoord;\n"
      "void main() { gl_Position = CC_MVPMatrix * a_position; v_texCoord = a_texCoord; }\n";
  const char* fragment =
      "varying vec2 v_texCoord;\n"
      "uniform sampler2D CC_Texture0;\n"
      "void main() { gl_FragColor = texture2D(CC_Texture0, v_texCoord); }\n";
  const size_t from = gl().calls.size();
  CCGLProgram* program = make(vertex, fragment);
  for (int uniform = 0; uniform < CCGLProgram::kUniformCount; ++uniform) {
    // Only the MVP matrix and the sampler are used by these sources; each other built-in is at -1.
    const bool present = uniform == CCGLProgram::kUniformMVPMatrix || uniform == CCGLProgram::kUniformSampler;
    EXPECT_EQ(program->getUniformLocation(CCGLProgram::BuiltinUniform(uniform)) != -1, present) << uniform;
  }
  // None of the three time uniforms was found.
  EXPECT_FALSE(CCGLProgramTestAccess::usesTime(*program));
  const auto samplers = callsSince(from, "glUniform1i");
  ASSERT_EQ(samplers.size(), 1u);
  // The single glUniform1i call is the one from findBuiltinUniforms, aimed at the sampler's
  // location with unit 0.
  EXPECT_EQ(samplers[0].args[0], program->getUniformLocation(CCGLProgram::kUniformSampler));
  EXPECT_EQ(samplers[0].args[1], 0);
  // Setting the sampler to unit 0 made the program current.
  EXPECT_EQ(countSince(from, "glUseProgram"), 1);
  program->use();
  // ccGLUseProgram sends nothing when the program is already current, as the unchanged count
  // shows.
  EXPECT_EQ(countSince(from, "glUseProgram"), 1);
}

TEST_F(ProgramTest, TheCacheSendsAValueOnlyWhenItDiffersFromTheLastSentToItsLocation) {
  CCGLProgram* program = make("attribute vec4 a_position;\nvoid main() { gl_Position = a_position; }\n");
  // Byte lengths below: a float is 4 bytes, four floats 16 and eight floats 32.
  const float one = 1, two = 2, four[4] = {1, 2, 3, 4}, eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const struct {
    GLint location;
    const void* bytes;
    uint32_t length;
    bool changed;
  } steps[] = {
      {3, &one, 4, true},    {3, &one, 4, false},     {3, &two, 4, true},  {4, &two, 4, true},
      {3, &two, 4, false},   {3, four, 16, true},     {3, four, 16, false},  // longer: a new value
      {3, eight, 32, true},  {3, eight, 16, true},    {0, &one, 4, true},
      {-1, &one, 4, false},  {-1, &one, 4, false},  // never cached
  };
  for (const auto& step : steps)
    EXPECT_EQ(program->updateUniformCache(step.location, step.bytes, step.length), step.changed)
        << "location " << step.location << ", " << step.length << " bytes";
}

TEST_F(ProgramTest, UniformSettersReachTheDriverOnlyForChangedValues) {
  const char* vertex =
      "attribute vec4 a_position;\n"
      "uniform float u_size;\n"
      "uniform vec4 u_colours[2];\n"
      "void main() { gl_Position = a_position * u_size + u_colours[0] + u_colours[1]; }\n";
  CCGLProgram* program = make(vertex);
  const GLint size = program->getUniformLocation("u_size"), colours = program->getUniformLocation("u_colours");
  ASSERT_NE(size, -1);
  ASSERT_NE(colours, -1);
  const size_t from = gl().calls.size();
  program->setUniformFloat(size, 2);
  program->setUniformFloat(size, 2);
  program->setUniformFloat(size, 3);
  // Location -1 reaches neither the cache nor the driver.
  program->setUniformFloat(-1, 3);
  const float values[8] = {1, 0, 0, 1, 0, 1, 0, 1};
  program->setUniformFloat4Array(colours, values, 2);
  program->setUniformFloat4Array(colours, values, 2);
  // A count of 1 is 16 bytes against the 32 cached, so it is sent again.
  program->setUniformFloat4Array(colours, values, 1);
  program->setUniformFloat4Array(-1, values, 1);
  const auto floats = callsSince(from, "glUniform1f");
  ASSERT_EQ(floats.size(), 2u);
  EXPECT_EQ(floats[0].args[1], 2);
  EXPECT_EQ(floats[1].args[1], 3);
  const auto arrays = callsSince(from, "glUniform4fv");
  ASSERT_EQ(arrays.size(), 2u);
  // The second argument is the element count sent.
  EXPECT_EQ(arrays[0].args[1], 2);
  EXPECT_EQ(arrays[1].args[1], 1);
}

TEST_F(ProgramTest, TheMatricesAreTheStacksTopsAndAreSentOnlyWhenTheyChange) {
  gl().replace("glUniformMatrix4fv", reinterpret_cast<void*>(recordUniformMatrix));
  CCGLProgram* program = make(
      "attribute vec4 a_position;\n"
      "void main() { gl_Position = CC_PMatrix * CC_MVMatrix * a_position + CC_MVPMatrix * a_position; }\n");
  const GLint p = program->getUniformLocation(CCGLProgram::kUniformPMatrix),
              mv = program->getUniformLocation(CCGLProgram::kUniformMVMatrix),
              mvp = program->getUniformLocation(CCGLProgram::kUniformMVPMatrix);
  ASSERT_TRUE(p != -1 && mv != -1 && mvp != -1);

  // Projection: scale by 2; model-view: move by 1 along x.
  ccMat4 scale;
  ccMat4Identity(&scale);
  // Only the x and y scales are set, since the test reads only element 0.
  scale.mat[0] = scale.mat[5] = 2;
  ccGLMatrixMode(GL_PROJECTION);
  ccGLMultMatrix(&scale);
  ccGLMatrixMode(GL_MODELVIEW);
  // Moves the model-view by 1 along x.
  ccGLTranslate(1, 0, 0);

  size_t from = gl().calls.size();
  program->use();
  program->setBuiltinUniforms();
  // All three matrices are new to the cache, so each is sent once.
  EXPECT_EQ(callsSince(from, "glUniformMatrix4fv").size(), 3u);
  EXPECT_EQ(g_matrices[p][0], 2);
  EXPECT_EQ(g_matrices[mv][12], 1);
  // The model-view's move by 1 is scaled by 2.
  EXPECT_EQ(g_matrices[mvp][12], 2) << "the projection applies after the model-view";

  from = gl().calls.size();
  program->setBuiltinUniforms();
  // Nothing changed, so the cache lets nothing through.
  EXPECT_EQ(callsSince(from, "glUniformMatrix4fv").size(), 0u);

  // A second move by 1 gives the model-view 2 and the product 4.
  ccGLTranslate(1, 0, 0);
  program->setBuiltinUniforms();
  const auto sent = callsSince(from, "glUniformMatrix4fv");
  // The projection did not change, so only the model-view and the product are sent, in that order.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].args[0], mv);
  EXPECT_EQ(sent[1].args[0], mvp);
  EXPECT_EQ(g_matrices[mvp][12], 4);
}

TEST_F(ProgramTest, TimeValuesAreSentOnlyByProgramsThatUseTime) {
  CCGLProgram* timed = make(
      "attribute vec4 a_position;\n"
      "void main() { gl_Position = a_position + CC_Time + CC_SinTime + CC_CosTime; }\n");
  CCGLProgram* untimed = make("attribute vec4 a_position;\nvoid main() { gl_Position = CC_MVPMatrix * a_position; }\n");
  EXPECT_TRUE(CCGLProgramTestAccess::usesTime(*timed));
  EXPECT_FALSE(CCGLProgramTestAccess::usesTime(*untimed));

  size_t from = gl().calls.size();
  untimed->use();
  untimed->setBuiltinUniforms();
  // The untimed program sends no four-float time values.
  EXPECT_EQ(callsSince(from, "glUniform4f").size(), 0u);

  // No director runs: the time is 0.
  timed->use();
  timed->setBuiltinUniforms();
  const auto sent = callsSince(from, "glUniform4f");
  ASSERT_EQ(sent.size(), 3u);
  const GLint locations[3] = {timed->getUniformLocation(CCGLProgram::kUniformTime),
                              timed->getUniformLocation(CCGLProgram::kUniformSinTime),
                              timed->getUniformLocation(CCGLProgram::kUniformCosTime)};
  // At time 0 every value is 0 except the cosine of 0, which is 1.
  const std::vector<double> values[3] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i].args[0], locations[i]);
    EXPECT_EQ(std::vector<double>(sent[i].args.begin() + 1, sent[i].args.end()), values[i]) << i;
  }
  from = gl().calls.size();
  timed->setBuiltinUniforms();
  // The time is still 0, so the cache holds all three back.
  EXPECT_EQ(callsSince(from, "glUniform4f").size(), 0u);
}

TEST_F(ProgramTest, TimeValuesFollowTheRunningTime) {
  const ccTimeUniforms at2 = ccTimeUniformsAt(2);
  // At t = 2: 2 divided by 10, then 2, 4 and 8.
  const float time[4] = {0.2f, 2, 4, 8};
  const float sine[4] = {0.25f, 0.5f, 1, 0.9092974f};     // sin 2
  const float cosine[4] = {0.25f, 0.5f, 1, -0.4161468f};  // cos 2
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(at2.time[i], time[i]) << i;
    EXPECT_FLOAT_EQ(at2.sinTime[i], sine[i]) << i;
    EXPECT_FLOAT_EQ(at2.cosTime[i], cosine[i]) << i;
  }
}

TEST_F(ProgramTest, RandomValuesComeFromTheRunTimeLayersGenerator) {
  CCGLProgram* program = make("attribute vec4 a_position;\nvoid main() { gl_Position = a_position + CC_Random01; }\n");
  const GLint location = program->getUniformLocation(CCGLProgram::kUniformRandom01);
  ASSERT_NE(location, -1);
  program->use();
  for (unsigned seed : {1u, 99u}) {
    qkcrt::srand(seed);
    std::vector<double> expected = {double(location)};
    // Reseeding with the same seed makes these four draws the ones the program will make; the
    // location comes first in the recorded arguments.
    for (int i = 0; i < 4; ++i) expected.push_back(double(float(qkcrt::rand()) / 32767.0f));
    qkcrt::srand(seed);
    const size_t from = gl().calls.size();
    program->setBuiltinUniforms();
    const auto sent = callsSince(from, "glUniform4f");
    // The values drawn from the second seed differ from those cached from the first, so they are
    // sent again.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args, expected);
  }
}

}  // namespace
}  // namespace scene2d
