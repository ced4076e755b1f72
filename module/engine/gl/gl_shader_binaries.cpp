#include "module/engine/gl/gl_shader_binaries.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_command_line.h"
#include "module/engine/gl/gl_entries.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/util/util.h"

using namespace qkgl;

namespace {

constexpr int32_t kPropIsFolder = 1;     // file properties
constexpr int32_t kPropSize = 4;
constexpr int32_t kPropHostPath = 9;
constexpr size_t kFormatBytes = 4;       // the binary format before the driver's bytes
constexpr size_t kTextSize = 256;        // settings and host paths

bool loadsBinaries() { return QkGLConfigInt("LoadPreCompiledShaderBinaries", 0) != 0; }

// The whole file in one block of the layer's heap (release it with
// QkGLFree); null when it is missing, unreadable or of another size than
// the host said.
uint8_t* readWholeFile(const char* path, size_t* size) {
  const int64_t bytes = qkapi::qvoFileGetFileInt(path, kPropSize);
  if (bytes < 0 || bytes > INT32_MAX) return nullptr;
  auto* data = static_cast<uint8_t*>(QkGLAlloc(bytes > 0 ? size_t(bytes) : 1));
  if (!data) return nullptr;
  const qvoFile file = qkapi::qvoFileOpen(path, "rb");
  const bool read = file && qkapi::qvoFileRead(data, 1, int32_t(bytes), file) == int32_t(bytes);
  if (file) qkapi::qvoFileClose(file);
  if (!read) {
    QkGLFree(data);
    return nullptr;
  }
  *size = size_t(bytes);
  return data;
}

// Text joined into a fixed buffer; once anything does not fit the result
// is refused as a whole.
struct Text {
  char* out;
  size_t size;
  size_t length = 0;
  bool fits = true;

  void add(const char* text, size_t count) {
    if (!fits || count >= size - length) {
      fits = false;
      return;
    }
    std::memcpy(out + length, text, count);
    length += count;
    out[length] = '\0';
  }
  void add(const char* text) { add(text, std::strlen(text)); }
  void quoted(const char* text) {
    add("\"");
    add(text);
    add("\"");
  }
};

// The tool's output as the binary file of the source: the format, then
// the bytes. Nothing is written when the tool left no output.
void writeBinaryFile(const char* source, int32_t format, const char* toolOutput) {
  char path[QK_GL_BINARY_PATH_SIZE];
  if (!qkapi::qvoFileCheckExists(toolOutput) || !QkGLShaderBinaryPath(source, path)) return;
  size_t size = 0;
  uint8_t* data = readWholeFile(toolOutput, &size);
  if (!data) return;
  char folder[kTextSize];
  QkGLConfigString("PreCompileShaderBinariesOutputDir", folder);
  if (folder[0] && qkapi::qvoFileGetFileInt(folder, kPropIsFolder) == 0) qkapi::qvoFileMakeDirectory(folder);
  const auto bits = uint32_t(format);
  const uint8_t head[kFormatBytes] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
  if (const qvoFile file = qkapi::qvoFileOpen(path, "wb")) {
    qkapi::qvoFileWrite(head, 1, int32_t(kFormatBytes), file);
    if (size > 0) qkapi::qvoFileWrite(data, 1, int32_t(size), file);
    qkapi::qvoFileClose(file);
  }
  QkGLFree(data);
}

// Writes the text to a file; false when it cannot be written whole.
bool writeText(const char* path, const char* text) {
  const qvoFile file = qkapi::qvoFileOpen(path, "wb");
  if (!file) return false;
  const size_t length = std::strlen(text);
  const bool written = length == 0 || qkapi::qvoFileWrite(text, 1, int32_t(length), file) == int32_t(length);
  return qkapi::qvoFileClose(file) == 0 && written;
}

// The host path of the tool's output: the folder of the source's host
// path joined with the output's name.
bool outputHostPath(char (&out)[kTextSize], const char* sourceHostPath, const char* name) {
  const char* slash = std::strrchr(sourceHostPath, '/');
  out[0] = '\0';
  Text text{out, sizeof out};
  if (slash) text.add(sourceHostPath, size_t(slash - sourceHostPath) + 1);
  text.add(name);
  return text.fits;
}

// Runs the tool on the source in temporary files and keeps what it wrote.
void precompile(const char* source, GLuint shader) {
  char tool[kTextSize], arguments[kTextSize];
  QkGLConfigString("PreCompileShaderBinariesToolPath", tool);
  GLint type = 0;
  QkGLGetShaderiv(shader, GL_SHADER_TYPE, &type);
  QkGLConfigString(GLenum(type) == GL_VERTEX_SHADER ? "PreCompileShaderBinariesVertexArgs"
                                                     : "PreCompileShaderBinariesPixelArgs",
                   arguments);
  const int32_t format = QkGLConfigInt("PreCompileShaderBinariesFormat", 0);

  const int n = qkcrt::rand();
  char sourceFile[48], outputName[32], outputFile[48];
  qkcrt::snprintf(sourceFile, sizeof sourceFile, "ram://source_%d", n);
  qkcrt::snprintf(outputName, sizeof outputName, "binary_%d", n);
  qkcrt::snprintf(outputFile, sizeof outputFile, "ram://%s", outputName);

  char sourceHost[kTextSize], outputHost[kTextSize], line[QK_GL_COMMAND_LINE_SIZE];
  if (writeText(sourceFile, source) && qkapi::qvoFileGetFileString(sourceFile, kPropHostPath, sourceHost, kTextSize) &&
      outputHostPath(outputHost, sourceHost, outputName) &&
      QkGLPrecompileCommandLine(line, tool, arguments, sourceHost, outputHost)) {
    // A tool that is missing or fails leaves nothing to keep.
    if (QkGLRunCommandLine(line) == 0) writeBinaryFile(source, format, outputFile);
  }
  for (const char* file : {sourceFile, outputFile})
    if (qkapi::qvoFileCheckExists(file)) qkapi::qvoFileDelete(file);
}

}  // namespace

bool QkGLPrecompileCommandLine(char (&line)[QK_GL_COMMAND_LINE_SIZE], const char* tool, const char* arguments,
                               const char* sourcePath, const char* outputPath) {
  line[0] = '\0';
  Text text{line, sizeof line};
  text.quoted(tool);
  text.add(" ");
  struct Token {
    const char* name;
    const char* path;
    const char* at;
  };
  Token tokens[2] = {{"<sourceFile>", sourcePath, nullptr}, {"<outputFile>", outputPath, nullptr}};
  for (Token& token : tokens) token.at = std::strstr(arguments, token.name);
  // Both are found in the caller's text, so neither path is searched.
  if (tokens[1].at && (!tokens[0].at || tokens[1].at < tokens[0].at)) std::swap(tokens[0], tokens[1]);
  const char* rest = arguments;
  for (const Token& token : tokens) {
    if (!token.at) continue;
    text.add(rest, size_t(token.at - rest));
    text.quoted(token.path);
    rest = token.at + std::strlen(token.name);
  }
  text.add(rest);
  return text.fits;
}

bool QkGLShaderBinaryPath(const char* source, char (&out)[QK_GL_BINARY_PATH_SIZE]) {
  char folder[kTextSize];
  QkGLConfigString("PreCompileShaderBinariesOutputDir", folder);
  const int length = qkcrt::snprintf(out, sizeof out, "%s/%08x.bin", folder, QkHashStringNoCase(source));
  if (length >= 0 && size_t(length) < sizeof out) return true;
  out[0] = '\0';
  return false;
}

void QkGLLoadShaderBinaryInto(const QkGLKeptShader* record, GLuint name) {
  char* source = QkGLMergedShaderSource(record);
  if (!source) return;
  char path[QK_GL_BINARY_PATH_SIZE];
  const bool named = QkGLShaderBinaryPath(source, path);
  QkGLFree(source);
  if (!named || !qkapi::qvoFileCheckExists(path)) return;
  size_t size = 0;
  uint8_t* data = readWholeFile(path, &size);
  if (!data) return;
  if (size > kFormatBytes) {
    const GLenum format = GLenum(data[0] | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24);
    qkapi::glShaderBinary(1, &name, format, data + kFormatBytes, GLsizei(size - kFormatBytes));
  }
  QkGLFree(data);
}

bool QkGLTryShaderBinaryFor(const QkGLKeptShader* record, GLuint name) {
  if (loadsBinaries()) {
    QkGLLoadShaderBinaryInto(record, name);
    return true;
  }
  return QkGLConfigInt("SimulateNoShaderCompiler", 0) != 0;
}

void QkGLLoadShaderBinary(GLuint shader) {
  QkGLLoadShaderBinaryInto(QkGLKeptShaderOf(shader, false), QkGLObjectMapName(&g_qkGLShaders, shader));
}

bool QkGLTryShaderBinary(GLuint shader) {
  return QkGLTryShaderBinaryFor(QkGLKeptShaderOf(shader, false), QkGLObjectMapName(&g_qkGLShaders, shader));
}

void QkGLPrecompileShader(GLuint shader) {
  char* source = QkGLMergedShaderSource(QkGLKeptShaderOf(shader, false));
  if (!source) return;
  precompile(source, shader);
  QkGLFree(source);
}
