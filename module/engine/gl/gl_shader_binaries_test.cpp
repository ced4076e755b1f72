// Precompiled shader binaries in the fake host's files: their names, what
// reaches the driver in place of a compile, and the precompile step when
// its tool cannot give anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module/engine/gl/gl_forwarders.h"
#include "module/engine/gl/gl_kept_shader.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/gl/gl_shader_binaries.h"
#include "module/engine/test/fixture_gl.h"

namespace {

using namespace qkgl;

// The binary file of this source is named after its hash.
const char* const kPrecompiledVertex = "attribute vec4 p; void main() { gl_Position = p; }";

struct Binary {
  GLuint shader;
  GLenum format;
  std::string bytes;
};
// Filled by recordShaderBinary with every glShaderBinary call made after start().
std::vector<Binary> g_binaries;

// The layer passes one shader per call, so only shaders[0] is kept.
void recordShaderBinary(GLsizei count, const GLuint* shaders, GLenum format, const void* binary, GLsizei length) {
  ASSERT_EQ(count, 1);
  g_binaries.push_back({shaders[0], format, std::string(static_cast<const char*>(binary), size_t(length))});
}

class GLShaderBinariesTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    g_binaries.clear();
  }
  // Settings are stored before start and init so init can read them. The recorder is installed
  // after init, so g_binaries only sees the test's own shaders. Calls and file opens are cleared
  // for the same reason.
  void start(const std::vector<std::pair<const char*, std::string>>& settings) {
    for (const auto& [key, value] : settings) host().setSetting("GL", key, value);
    ASSERT_TRUE(gl().start(qkfake::GLStart{true, 16, 16, true}));
    ASSERT_TRUE(QkGLInit());
    gl().replace("glShaderBinary", reinterpret_cast<void*>(recordShaderBinary));
    // The quad's program cannot be made without its binaries: what the
    // driver said of it is not the test's.
    while (glGetError() != GL_NO_ERROR) {
    }
    gl().calls.clear();
    host().openRequests.clear();
  }
  static GLuint compiled(const char* source) {
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
  }
  // "refused" marks a path that does not fit its 256-byte buffer.
  static std::string binaryName(const char* source) {
    char path[QK_GL_BINARY_PATH_SIZE];
    return QkGLShaderBinaryPath(source, path) ? path : "refused";
  }
};

// A missing folder and an empty one both give a leading "/". Letter case in the source does not
// change the hash.
TEST_F(GLShaderBinariesTest, ANameIsTheFolderAndTheCaseFoldedHashOfTheSource) {
  struct Case {
    std::string folder;  // "-" for a missing setting
    const char* source;
    std::string name;
  };
  // 242 characters plus "/" plus "d2a7e4a5.bin" (12) make 255, which still fits with its
  // terminator. One more character, 256, is refused.
  const std::string longest(242, 'f');  // with "/" and 12 characters: 255
  const Case cases[] = {
      {"-", "void main(){}", "/d2a7e4a5.bin"},
      {"", "VOID MAIN(){}", "/d2a7e4a5.bin"},
      {"shaders", "void Main(){}", "shaders/d2a7e4a5.bin"},
      {"a/b", "", "a/b/00001505.bin"},
      {longest, "void main(){}", longest + "/d2a7e4a5.bin"},
      {longest + "f", "void main(){}", "refused"},
      {std::string(255, 'f'), "void main(){}", "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    host().settings.clear();
    if (c.folder != "-") host().setSetting("GL", "PreCompileShaderBinariesOutputDir", c.folder);
    EXPECT_EQ(binaryName(c.source), c.name);
  }
}

TEST_F(GLShaderBinariesTest, ABinaryFileStandsInForTheCompileAndComesBackAfterALoss) {
  start({{"LoadPreCompiledShaderBinaries", "1"}, {"PreCompileShaderBinariesOutputDir", "bin"}});
  // Four little-endian format bytes make 0x939A, followed by the driver payload, placed at the
  // path the layer will look for.
  host().files[binaryName(kPrecompiledVertex)].bytes = std::string("\x9A\x93\x00\x00", 4) + "driver bytes";
  const GLuint shader = compiled(kPrecompiledVertex);
  // The binary stands in for the compile, so the driver never sees glCompileShader.
  EXPECT_EQ(gl().count("glCompileShader"), 0);
  ASSERT_EQ(g_binaries.size(), 1u);
  EXPECT_EQ(g_binaries[0].shader, QkGLObjectMapName(&g_qkGLShaders, shader));
  EXPECT_EQ(g_binaries[0].format, 0x939Au);
  EXPECT_EQ(g_binaries[0].bytes, "driver bytes");
  GLint compiler = -1;
  glGetIntegerv(GL_SHADER_COMPILER, &compiler);
  EXPECT_EQ(compiler, 1);
  // The new shader gets the binary again, under its new name.
  gl().loseContext();
  // The context loss rebuilds the shader, and the binary is loaded again into the new driver name.
  ASSERT_EQ(g_binaries.size(), 2u);
  EXPECT_EQ(g_binaries[1].shader, QkGLObjectMapName(&g_qkGLShaders, shader));
  EXPECT_NE(g_binaries[1].shader, g_binaries[0].shader);
  EXPECT_EQ(g_binaries[1].bytes, "driver bytes");
}

TEST_F(GLShaderBinariesTest, WithoutAUsableFileTheShaderStaysUncompiledAndNothingIsReported) {
  struct Case {
    const char* what;
    const char* bytes;  // null: no file
    size_t size;
    const char* folder;
  };
  // Every case fails in its own way: no file, files of 0, 3 or exactly 4 bytes (a format with no
  // payload), or a 250-character folder whose path (263 characters) is refused.
  const Case cases[] = {
      {"no file", nullptr, 0, ""},
      {"an empty file", "", 0, ""},
      {"only a format", "\x01\x02\x03\x04", 4, ""},
      {"less than a format", "\x01\x02\x03", 3, ""},
      {"a folder too long for the name", "\x01\x02\x03\x04\x05", 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host().settings.clear();
    host().files.clear();
    const std::string folder = c.folder ? c.folder : std::string(250, 'x');
    start({{"LoadPreCompiledShaderBinaries", "1"}, {"PreCompileShaderBinariesOutputDir", folder}});
    // The bytes are placed at both the root and the folder path, so whichever folder the layer
    // uses finds them.
    if (c.bytes) host().files["/d2a7e4a5.bin"].bytes.assign(c.bytes, c.size);
    if (c.bytes) host().files[folder + "/d2a7e4a5.bin"].bytes.assign(c.bytes, c.size);
    const GLuint shader = compiled("void main(){}");
    EXPECT_TRUE(g_binaries.empty());
    EXPECT_EQ(gl().count("glCompileShader"), 0);
    GLint status = -1;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    EXPECT_EQ(status, GL_FALSE);
    // A missing or short binary raises no GL error and writes no host output.
    EXPECT_EQ(GLenum(glGetError()), GL_NO_ERROR);
    EXPECT_EQ(host().allOutput(), "");
    if (!c.folder) {
      // With the path refused, the layer never even tries to open a file.
      EXPECT_TRUE(host().openRequests.empty());
    }
    QkGLTerminate();
    gl().stop();
  }
}

// In every case the precompile leaves no binary and no "bin" folder behind, and the shader is
// still compiled once by the driver. With os 0 the step does not run at all.
TEST_F(GLShaderBinariesTest, APrecompileWhoseToolGivesNothingWritesNothingAndStillCompiles) {
  struct Case {
    const char* what;
    int32_t os;
    const char* tool;
    bool runs;  // the step runs: a source file was written
  };
  const Case cases[] = {
      {"a missing tool", 3, "/nonexistent/precompiler", true},
      {"a tool that writes nothing", 3, "/usr/bin/true", true},
      {"a tool that fails", 13, "/usr/bin/false", true},
      {"a host without the tools", 0, "/usr/bin/true", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host().settings.clear();
    host().files.clear();
    host().deviceInts[QVO_DEVICE_PROP_OS] = c.os;
    start({{"PreCompileShaderBinaries", "1"},
           {"PreCompileShaderBinariesToolPath", c.tool},
           {"PreCompileShaderBinariesVertexArgs", "-o <outputFile> <sourceFile>"},
           {"PreCompileShaderBinariesOutputDir", "bin"}});
    compiled(kPrecompiledVertex);
    int sources = 0;
    // Counts "wb" opens of the temporary source file, which show that the precompile step ran.
    for (const auto& [path, mode] : host().openRequests) sources += path.rfind("ram://source_", 0) == 0 && mode == "wb";
    EXPECT_EQ(sources, c.runs ? 1 : 0);
    // The temporary source and output files are deleted after the tool runs.
    EXPECT_TRUE(host().files.empty()) << host().files.begin()->first;  // temporary files gone, nothing written
    EXPECT_EQ(host().directories.count("bin"), 0u);
    EXPECT_EQ(gl().count("glCompileShader"), 1);
    QkGLTerminate();
    gl().stop();
  }
}

TEST_F(GLShaderBinariesTest, TheCommandLineQuotesTheToolAndThePathsItReplaces) {
  struct Case {
    const char* tool;
    std::string arguments;
    std::string line;  // "refused" when it does not fit
  };
  // Only the first <sourceFile> is replaced, and an empty tool still gets its quotes. A
  // 1020-character argument plus the quoted tool and its blank exceeds 1023 characters and is
  // refused.
  const Case cases[] = {
      {"/t/cc", "-o <outputFile> <sourceFile>", "\"/t/cc\" -o \"/o u t\" \"/s r c\""},
      {"/t/cc", "<sourceFile> <sourceFile>", "\"/t/cc\" \"/s r c\" <sourceFile>"},
      {"/t/cc", "--fast", "\"/t/cc\" --fast"},
      {"", "<outputFile>", "\"\" \"/o u t\""},
      {"/t/cc", std::string(1020, 'a'), "refused"},
  };
  for (const Case& c : cases) {
    char line[QK_GL_COMMAND_LINE_SIZE];
    const bool fits = QkGLPrecompileCommandLine(line, c.tool, c.arguments.c_str(), "/s r c", "/o u t");
    EXPECT_EQ(fits ? std::string(line) : "refused", c.line);
  }
  // Host paths that look like the other placeholder stay as they are.
  char line[QK_GL_COMMAND_LINE_SIZE];
  // Placeholders are located in the arguments before any path is inserted, so a path that reads
  // "<outputFile>" is never replaced.
  ASSERT_TRUE(QkGLPrecompileCommandLine(line, "t", "<sourceFile> <outputFile>", "<outputFile>", "o"));
  EXPECT_STREQ(line, "\"t\" \"<outputFile>\" \"o\"");
}

}  // namespace
