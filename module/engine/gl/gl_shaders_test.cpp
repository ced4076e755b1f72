// Shaders and programs on Mesa with every driver call recorded: what the
// layer keeps of them, what the driver is given, and what a context loss
// sends again.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_kept_program.h"
#include "module/engine/gl/gl_kept_shader.h"
#include "module/engine/gl/gl_quad.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;

// The sources program() compiles through QkGLCompileBuiltinShader; kVertex also goes straight to
// glShaderSource in the cases that only need some valid source.
const char* const kVertex = "attribute vec4 p; void main() { gl_Position = p; }";
const char* const kFragment = "precision mediump float; uniform vec4 c; void main() { gl_FragColor = c; }";

// What the scripted driver answers and what it was given.
struct ShaderScript {
  // Active uniforms the program reports: name and location.
  std::vector<std::pair<std::string, GLint>> uniforms;
  std::vector<std::string> sources;  // the strings of each glShaderSource, joined by "|"
  std::vector<std::string> binaries;  // "format:bytes" of each glShaderBinary
};
// One global, because the scripted driver entries below are plain functions installed through
// replace and cannot capture; SetUp and each edge case reset it, so no case sees another's
// recordings.
ShaderScript g_shaderScript;

// Answers only GL_ACTIVE_UNIFORMS, with the size of the scripted table; any other query leaves
// *value as the caller set it.
void scriptedGetProgramiv(GLuint, GLenum name, GLint* value) {
  if (name == GL_ACTIVE_UNIFORMS) *value = GLint(g_shaderScript.uniforms.size());
}

// Reports scripted entry index as one vec4. at() throws for an index past the table, and snprintf
// cuts the name to size bytes including its terminator, while *length still gives the full length.
void scriptedGetActiveUniform(GLuint, GLuint index, GLsizei size, GLsizei* length, GLint* count, GLenum* type,
                              GLchar* name) {
  const std::string& n = g_shaderScript.uniforms.at(index).first;
  std::snprintf(name, size_t(size), "%s", n.c_str());
  *length = GLsizei(n.size());
  *count = 1;
  *type = 0x8B52;  // vec4
}

// A linear search of the scripted table; a name not in it gets -1, the location GL gives an
// unknown uniform.
GLint scriptedGetUniformLocation(GLuint, const GLchar* name) {
  for (const auto& [n, location] : g_shaderScript.uniforms)
    if (n == name) return location;
  return -1;
}

// Records the count, a colon, then the strings joined by "|". With null lengths or a negative
// length the string is read up to its terminator, otherwise exactly lengths[i] bytes, so the
// expected "1:" prefix shows the driver got a single merged string.
void scriptedShaderSource(GLuint, GLsizei count, const GLchar* const* strings, const GLint* lengths) {
  std::string joined = std::to_string(count) + ":";
  for (GLsizei i = 0; i < count; ++i) {
    if (i) joined += "|";
    joined += lengths && lengths[i] >= 0 ? std::string(strings[i], size_t(lengths[i])) : std::string(strings[i]);
  }
  g_shaderScript.sources.push_back(joined);
}

// The format is printed as eight hex digits and a colon, nine characters that fit in head,
// followed by the raw bytes.
void scriptedShaderBinary(GLsizei, const GLuint*, GLenum format, const void* binary, GLsizei length) {
  char head[16];
  std::snprintf(head, sizeof head, "%08x:", format);
  g_shaderScript.binaries.push_back(head + std::string(static_cast<const char*>(binary), size_t(length)));
}

class GLShadersTest : public GLTest {
 public:
  void SetUp() override {
    GLTest::SetUp();
    g_shaderScript = ShaderScript{};
  }
  // Settings go into section "GL" before the fake GL and QkGLInit start, so the layer reads them
  // at init. The call log is cleared afterwards, so counts leave out what init sends. An ASSERT
  // here returns only from start, not from the calling test.
  void start(const std::map<std::string, std::string>& settings = {}) {
    for (const auto& [key, value] : settings) host().setSetting("GL", key, value);
    ASSERT_TRUE(gl().start(qkfake::GLStart{true, 16, 16, true}));
    ASSERT_TRUE(QkGLInit());
    gl().calls.clear();
  }
  // The uniform table of a program reported as the script says.
  void scriptUniforms(std::vector<std::pair<std::string, GLint>> uniforms) {
    // With these three entries replaced, the uniform table the layer builds at link time, and
    // every location lookup, come from the script.
    g_shaderScript.uniforms = std::move(uniforms);
    gl().replace("glGetProgramiv", reinterpret_cast<void*>(scriptedGetProgramiv));
    gl().replace("glGetActiveUniform", reinterpret_cast<void*>(scriptedGetActiveUniform));
    gl().replace("glGetUniformLocation", reinterpret_cast<void*>(scriptedGetUniformLocation));
  }
  // Returns the layer's handle of a program linked from kVertex and kFragment. It is static so the
  // capture-free edge-case functions can call it.
  static GLuint program() {
    const GLuint p = glCreateProgram();
    const GLuint v = QkGLCompileBuiltinShader(GL_VERTEX_SHADER, kVertex);
    const GLuint f = QkGLCompileBuiltinShader(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    return p;
  }
  // Dereferences the record unchecked, so it is only for programs that have one.
  static QkGLKeptProgram& kept(GLuint program) { return *QkGLKeptProgramOf(program, false); }
  static GLuint driverName(GLuint program) { return QkGLObjectMapName(&g_qkGLPrograms, program); }
  // The uniform calls a program's rebuild sent from `from` on (those
  // between its use and the next), as "name@location" with "xcount" for
  // the array forms.
  std::string uniformsSentTo(GLuint program, size_t from) const {
    std::string out;
    // rebuilding turns on at the first glCreateShader after from, which is taken as the start of
    // the resume. current follows each glUseProgram while rebuilding, and holds only when the
    // argument equals the driver name the registry gives the handle at the time of the check.
    bool current = false, rebuilding = false;
    for (size_t i = from; i < gl().calls.size(); ++i) {
      const qkfake::GLCall& call = gl().calls[i];
      const std::string name = call.name;
      rebuilding = rebuilding || name == "glCreateShader";  // the resume begins
      if (name == "glUseProgram") current = rebuilding && call.args[0] == driverName(program);
      // rfind at position 0 is a prefix test, so only glUniform* calls made while the program is
      // current are listed.
      if (!current || name.rfind("glUniform", 0) != 0) continue;
      out += (out.empty() ? "" : " ") + name + "@" + std::to_string(int(call.args[0]));
      // The array forms end in 'v' and add their count from the second argument: glUniform1fv at
      // location 0 with count 1 reads "glUniform1fv@0x1".
      if (name.back() == 'v') out += "x" + std::to_string(int(call.args[1]));
    }
    return out;
  }
  bool driverShaderAlive(GLuint name) const { return gl().driverAs<GLboolean (*)(GLuint)>("glIsShader")(name); }
};

// The behaviours the records exist for, each with what the driver saw.
struct EdgeCase {
  const char* what;
  std::map<std::string, std::string> settings;
  std::string (*run)(GLShadersTest& t);
  const char* saw;
};

// Each case runs in its own start and terminate cycle, so settings and records do not carry from
// one case to the next.
const EdgeCase kEdgeCases[] = {
    {"the same text in any letter case names one binary file",
     {{"LoadPreCompiledShaderBinaries", "1"}},
     [](GLShadersTest&) {
       auto& host = qkfake::FakeHost::get();
       // The file the layer is expected to look up for this text. The expected result shows its
       // first four bytes reaching glShaderBinary as the format and the rest, "bin", as the
       // binary.
       host.files["/d2a7e4a5.bin"].bytes = std::string("\x01\x02\x03\x04", 4) + "bin";
       qkfake::FakeGL::get().replace("glShaderBinary", reinterpret_cast<void*>(scriptedShaderBinary));
       // The same text split over two strings and written in capitals, set against one lower-case
       // string. Both are expected to load the same file, so neither the split nor the letter case
       // changes the binary's name.
       const char* const upper[2] = {"VOID MAIN", "(){}"};
       const char* const lower = "void main(){}";
       for (const char* const* strings : {upper, &lower}) {
         const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
         glShaderSource(shader, strings == upper ? 2 : 1, strings, nullptr);
         glCompileShader(shader);
       }
       std::string out;
       for (const std::string& b : g_shaderScript.binaries) out += b + " ";
       // Zero glCompileShader calls show that the loaded binary replaced the compile for both
       // shaders.
       return out + std::to_string(qkfake::FakeGL::get().count("glCompileShader")) + " compiles";
     },
     "04030201:bin 04030201:bin 0 compiles"},
    {"merged strings reach the driver as one",
     {{"MergeShaderStringArrays", "1"}},
     [](GLShadersTest&) {
       qkfake::FakeGL::get().replace("glShaderSource", reinterpret_cast<void*>(scriptedShaderSource));
       // The second string has exactly 30 characters before "xyz", so its length of 30 drops
       // "xyz"; the lengths of -1 take the other two strings whole.
       const char* const strings[3] = {"attribute vec4 p;", "void main() {gl_Position = p;}xyz", " // end"};
       const GLint lengths[3] = {-1, 30, -1};
       glShaderSource(glCreateShader(GL_VERTEX_SHADER), 3, strings, lengths);
       return g_shaderScript.sources.at(0);
     },
     "1:attribute vec4 p;void main() {gl_Position = p;} // end"},
    {"an attached shader lives on after its delete until its program goes",
     {},
     [](GLShadersTest& t) {
       const GLuint p = GLShadersTest::program();
       const GLuint v = QkGLKeptProgramOf(p, false)->shaders[0];
       const GLuint name = QkGLObjectMapName(&g_qkGLShaders, v);
       // The caller's delete gives up only the owner's reference. The program's reference keeps
       // the driver shader, so no glDeleteShader is sent yet.
       glDeleteShader(v);
       const bool alive = t.driverShaderAlive(name);
       const int deletes = qkfake::FakeGL::get().count("glDeleteShader");
       // The program's delete drops v's last reference and sends one glDeleteShader. f was never
       // deleted by the caller, so its owner reference keeps it, and the count stays at 1.
       glDeleteProgram(p);
       return std::string(alive ? "alive" : "gone") + " after " + std::to_string(deletes) + " deletes; " +
              std::to_string(qkfake::FakeGL::get().count("glDeleteShader")) + " with the program, slot " +
              (QkGLObjectMapLive(&g_qkGLShaders, v) ? "taken" : "free");
     },
     "alive after 0 deletes; 1 with the program, slot free"},
    {"uniforms at 0 and 5 make 6 entries, and only the set one comes back",
     {},
     [](GLShadersTest& t) {
       // Locations 0 and 5 give 6 entries, one for each location up to the highest; only location
       // 0 gets a value.
       t.scriptUniforms({{"a", 0}, {"b", 5}});
       const GLuint p = GLShadersTest::program();
       glUseProgram(p);
       // Set with the scalar form, yet the rebuild is expected to send it as glUniform1fv with
       // count 1; the unset entries send nothing.
       glUniform1f(0, 0.5f);
       const int entries = GLShadersTest::kept(p).uniformCount;
       // The mark comes before the loss, so only the resume's calls are scanned.
       const size_t mark = qkfake::FakeGL::get().calls.size();
       qkfake::FakeGL::get().loseContext();
       return std::to_string(entries) + " entries; sent " + t.uniformsSentTo(p, mark);
     },
     "6 entries; sent glUniform1fv@0x1"},
    {"a vec4 array over a float reallocates the entry",
     {},
     [](GLShadersTest& t) {
       t.scriptUniforms({{"a", 0}});
       const GLuint p = GLShadersTest::program();
       glUseProgram(p);
       glUniform1f(0, 0.5f);
       // A copy taken before the array call, because the entry itself is reallocated.
       const QkGLKeptUniform before = GLShadersTest::kept(p).uniforms[0];
       const GLfloat values[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
       // Three vec4 elements replace the single float: the kept kind and count both change, and
       // the rebuild sends one glUniform4fv of 3 elements.
       glUniform4fv(0, 3, values);
       const QkGLKeptUniform& after = GLShadersTest::kept(p).uniforms[0];
       const size_t mark = qkfake::FakeGL::get().calls.size();
       qkfake::FakeGL::get().loseContext();
       return "kind " + std::to_string(before.kind) + "x" + std::to_string(before.count) + " to " +
              std::to_string(after.kind) + "x" + std::to_string(after.count) + "; sent " + t.uniformsSentTo(p, mark);
     },
     "kind 5x1 to 17x3; sent glUniform4fv@0x3"},
    {"with no shader compiler simulated nothing is compiled",
     {{"SimulateNoShaderCompiler", "1"}},
     [](GLShadersTest&) {
       const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
       glShaderSource(shader, 1, &kVertex, nullptr);
       glCompileShader(shader);
       GLint compiler = -1;
       glGetIntegerv(GL_SHADER_COMPILER, &compiler);
       return std::to_string(qkfake::FakeGL::get().count("glCompileShader")) + " compiles, GL_SHADER_COMPILER " +
              std::to_string(compiler);
     },
     "0 compiles, GL_SHADER_COMPILER 0"},
};

TEST_F(GLShadersTest, TheEdgeCasesOfTheRecords) {
  for (const EdgeCase& c : kEdgeCases) {
    SCOPED_TRACE(c.what);
    // One fixture serves every case, so the previous case's settings and script are wiped before
    // this one starts.
    host().settings.clear();
    g_shaderScript = ShaderScript{};
    start(c.settings);
    // The quad's program is made at the start, before anything is counted.
    EXPECT_EQ(c.run(*this), c.saw);
    QkGLTerminate();
    gl().stop();
  }
}

TEST_F(GLShadersTest, UniformsOutsideTheTableAreGivenToTheDriverWithoutBeingKept) {
  start();
  scriptUniforms({{"a", 0}, {"b", 5}});
  const GLuint p = program();
  glUseProgram(p);
  // -1 is GL's ignored location, 6 is one past the six-entry table, and the last two are far
  // outside it. Each call still reaches the driver in order, but none adds a kept value.
  for (GLint location : {-1, 6, 1000, INT32_MAX}) {
    SCOPED_TRACE(location);
    const size_t mark = gl().calls.size();
    glUniform1f(location, 1.0f);
    glUniform4fv(location, 2, std::vector<GLfloat>(8, 1.0f).data());
    EXPECT_EQ(gl().names(mark), "glUniform1f glUniform4fv");
  }
  EXPECT_EQ(kept(p).uniformCount, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(kept(p).uniforms[i].kind, 0) << i;
  // Values the driver refuses are not kept either: no count, a negative
  // one, a transposed matrix.
  const GLfloat matrix[16] = {};
  // A count of 0, a negative count, and transpose GL_TRUE, which ES 2.0 rejects, all leave entry 0
  // unset.
  glUniform4fv(0, 0, matrix);
  glUniform4fv(0, -1, matrix);
  glUniformMatrix4fv(0, 1, GL_TRUE, matrix);
  EXPECT_EQ(kept(p).uniforms[0].kind, 0);
  // A valid matrix at the last location is kept, with the kind QkGLUniformKind builds from 4 and
  // QK_GL_UNIFORM_MATRIX.
  glUniformMatrix4fv(5, 1, GL_FALSE, matrix);
  EXPECT_EQ(kept(p).uniforms[5].kind, QkGLUniformKind(4, QK_GL_UNIFORM_MATRIX));
}

TEST_F(GLShadersTest, FewerElementsChangeOnlyTheFirstKeptOnes) {
  start();
  scriptUniforms({{"a", 0}});
  const GLuint p = program();
  glUseProgram(p);
  const GLfloat three[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const GLfloat one[4] = {-1, -2, -3, -4};
  glUniform4fv(0, 3, three);
  const void* storage = kept(p).uniforms[0].values;
  // One element overwrites the first four floats in place; the count stays 3 and the later
  // elements keep their values.
  glUniform4fv(0, 1, one);
  const QkGLKeptUniform& entry = kept(p).uniforms[0];
  EXPECT_EQ(entry.values, storage);  // no new storage
  ASSERT_EQ(entry.count, 3);
  const auto* values = static_cast<const GLfloat*>(entry.values);
  EXPECT_EQ(std::vector<GLfloat>(values, values + 12),
            (std::vector<GLfloat>{-1, -2, -3, -4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(GLShadersTest, UniformValuesGoToTheProgramLastUsedLinkedOrLoaded) {
  start();
  scriptUniforms({{"a", 0}});
  const GLuint a = program(), b = program();
  glUseProgram(a);
  glUniform1i(0, 1);
  // Linking b makes it the receiver of uniform values, although a remains the program in use.
  glLinkProgram(b);  // b receives until the next use
  glUniform1i(0, 2);
  glUseProgram(a);
  glUniform1i(0, 3);
  const auto value = [](GLuint p) { return *static_cast<const GLint*>(kept(p).uniforms[0].values); };
  EXPECT_EQ(value(a), 3);
  EXPECT_EQ(value(b), 2);
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, GLint(a));  // the handle, not the driver's name
  // Program 0 receives nothing; a deleted program is current no more.
  glUseProgram(0);
  glUniform1i(0, 4);
  EXPECT_EQ(value(a), 3);
  glUseProgram(b);
  // Deleting the current program resets the current program to 0, so the value set afterwards is
  // kept nowhere.
  glDeleteProgram(b);
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  glUniform1i(0, 5);  // the record went with the program
  EXPECT_EQ(value(a), 3);
}

TEST_F(GLShadersTest, SourcesAreKeptAsGLReadsThem) {
  start();
  const GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
  // A reference read again after each call, so the test relies on the record staying at one
  // address.
  const QkGLKeptShader& record = *QkGLKeptShaderOf(shader, false);
  EXPECT_EQ(record.type, GL_FRAGMENT_SHADER);
  EXPECT_EQ(record.references, 1);
  const auto keptSources = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < record.sourceCount; ++i) out.push_back(record.sources[i]);
    return out;
  };
  struct Case {
    std::vector<const char*> strings;
    std::vector<GLint> lengths;  // empty: null lengths
    std::vector<std::string> kept;
  };
  // Null lengths keep whole strings; -1 keeps a string whole and 2 keeps its first two bytes; 0
  // keeps an empty string and any negative length the whole one. After the refused null string,
  // not even the previous sources remain.
  const Case cases[] = {
      {{"ab", "cdef"}, {}, {"ab", "cdef"}},
      {{"ab", "cdef"}, {-1, 2}, {"ab", "cd"}},
      {{"abc", "d"}, {0, -7}, {"", "d"}},
      {{"ab", nullptr}, {}, {}},  // the driver refuses it: nothing kept
  };
  for (const Case& c : cases) {
    glShaderSource(shader, GLsizei(c.strings.size()), c.strings.data(), c.lengths.empty() ? nullptr : c.lengths.data());
    EXPECT_EQ(keptSources(), c.kept);
  }
  // After a valid source, a count of -1 with null arrays is expected to leave sourceCount at 0.
  glShaderSource(shader, 1, std::vector<const char*>{"x"}.data(), nullptr);
  glShaderSource(shader, -1, nullptr, nullptr);
  EXPECT_EQ(record.sourceCount, 0);
}

TEST_F(GLShadersTest, AShaderDeletedTwiceIsReleasedOnlyOnce) {
  start();
  const GLuint p = program();
  const GLuint v = kept(p).shaders[0];
  const GLuint name = QkGLObjectMapName(&g_qkGLShaders, v);
  glDeleteShader(v);
  glDeleteShader(v);  // the program's reference stays
  EXPECT_EQ(gl().count("glDeleteShader"), 0);
  // Two deletes still give up only the owner's reference, so the program's one remains and no
  // glDeleteShader was sent.
  EXPECT_EQ(QkGLKeptShaderOf(v, false)->references, 1);
  // A shader made now takes another slot, and outlives the program.
  const GLuint other = glCreateShader(GL_VERTEX_SHADER);
  EXPECT_NE(other, v);
  glDeleteProgram(p);
  // The program's delete deletes v's driver shader once; f stays, held by its owner reference.
  EXPECT_FALSE(driverShaderAlive(name));
  EXPECT_TRUE(QkGLObjectMapLive(&g_qkGLShaders, other));
  EXPECT_EQ(gl().count("glDeleteShader"), 1);
  glDeleteShader(v);  // a freed handle: nothing
  EXPECT_EQ(gl().count("glDeleteShader"), 1);
}

TEST_F(GLShadersTest, AttachesTheDriverRefusesAreNotKept) {
  start();
  const GLuint p = glCreateProgram();
  const GLuint v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER),
               third = glCreateShader(GL_VERTEX_SHADER);
  // v twice, f, a second vertex shader, 0 and an unknown handle. Only the first v and f are kept:
  // v and f each show two references, owner and program, while third keeps only the owner's one.
  for (GLuint shader : {v, v, f, third, GLuint(0), GLuint(999)}) glAttachShader(p, shader);
  EXPECT_EQ(kept(p).shaders[0], v);
  EXPECT_EQ(kept(p).shaders[1], f);
  EXPECT_EQ(QkGLKeptShaderOf(v, false)->references, 2);
  EXPECT_EQ(QkGLKeptShaderOf(f, false)->references, 2);
  EXPECT_EQ(QkGLKeptShaderOf(third, false)->references, 1);
  EXPECT_EQ(gl().count("glAttachShader"), 6);  // every one reaches the driver
  // Attribute names at locations 0-15 only, copied.
  std::string name = "inVert";
  // 15 is the last location accepted, 16 is past the range, and a null name is ignored; changing
  // name after the call shows that the layer kept its own copy.
  glBindAttribLocation(p, 15, name.c_str());
  glBindAttribLocation(p, 16, "tooFar");
  glBindAttribLocation(p, 3, nullptr);
  name = "changed";
  EXPECT_STREQ(kept(p).attributes[15], "inVert");
  for (int i = 0; i < 15; ++i) EXPECT_EQ(kept(p).attributes[i], nullptr) << i;
}

TEST_F(GLShadersTest, WithoutCacheShadersNothingIsKeptAndNothingComesBack) {
  start({{"CacheShaders", "0"}});
  const GLuint p = program();
  EXPECT_EQ(QkGLKeptProgramOf(p, false), nullptr);
  const GLuint v = glCreateShader(GL_VERTEX_SHADER);
  EXPECT_EQ(QkGLKeptShaderOf(v, false), nullptr);
  // Given a source, a shader keeps it all the same (binaries are named by it).
  glShaderSource(v, 1, &kVertex, nullptr);
  ASSERT_NE(QkGLKeptShaderOf(v, false), nullptr);
  EXPECT_EQ(QkGLKeptShaderOf(v, false)->type, GL_VERTEX_SHADER);
  // With no program record there is nothing to rebuild, so the handle is not live after the loss.
  gl().loseContext();
  EXPECT_FALSE(QkGLObjectMapLive(&g_qkGLPrograms, p));
}

TEST_F(GLShadersTest, AnErrorTheDriverKindRaisesForASourceIsSwallowed) {
  struct Case {
    const char* renderer;
    GLenum error;  // what the next glGetError answers
  };
  // Two renderers QkGLInit is expected to treat differently: with "llvmpipe" the caller sees
  // GL_INVALID_ENUM, with "PVRVFrame" it sees no error.
  for (const Case& c : {Case{"llvmpipe", GL_INVALID_ENUM}, Case{"PVRVFrame", GL_NO_ERROR}}) {
    SCOPED_TRACE(c.renderer);
    // Static, so the capture-free lambdas, which unary + turns into plain function pointers, can
    // reach them.
    static std::string renderer;
    static int pending;
    renderer = c.renderer;
    ASSERT_TRUE(gl().start());
    // Replaced before QkGLInit so the layer reads this renderer string; every glGetString query
    // returns it.
    gl().replace("glGetString",
                 reinterpret_cast<void*>(+[](GLenum) { return reinterpret_cast<const GLubyte*>(renderer.c_str()); }));
    ASSERT_TRUE(QkGLInit());
    pending = 0;
    gl().replace("glShaderSource", reinterpret_cast<void*>(+[](GLuint, GLsizei, const GLchar* const*, const GLint*) {
                   pending = 1;
                 }));
    // Reports GL_INVALID_ENUM once after each glShaderSource, then GL_NO_ERROR.
    gl().replace("glGetError", reinterpret_cast<void*>(+[]() -> GLenum {
                   const bool raise = pending != 0;
                   pending = 0;
                   return raise ? GL_INVALID_ENUM : GL_NO_ERROR;
                 }));
    glShaderSource(glCreateShader(GL_VERTEX_SHADER), 1, &kVertex, nullptr);
    EXPECT_EQ(GLenum(glGetError()), c.error);
    QkGLTerminate();
    gl().stop();
  }
}

}  // namespace
