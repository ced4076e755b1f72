// Precompiled shader binaries: files named after the hash of a shader's
// source that stand in for compiling it, and their making by an outside
// tool. A binary file is the 4-byte binary format (unsigned, little-endian)
// followed by the driver's shader binary.
#pragma once

#include "module/engine/gl/gl_kept_shader.h"
#include "module/engine/gl/gl_types.h"

constexpr int QK_GL_BINARY_PATH_SIZE = 256;

// "<folder>/<hash>.bin": the folder setting "PreCompileShaderBinariesOutputDir"
// (empty when missing) and the case-folding hash of the source as eight
// lower-case hexadecimal digits. False, with `out` empty, when the name does
// not fit: nothing is then loaded or written.
bool QkGLShaderBinaryPath(const char* source, char (&out)[QK_GL_BINARY_PATH_SIZE]);

// Gives the shader the binary file of its kept source, when there is one
// of more than 4 bytes; otherwise the shader stays uncompiled.
void QkGLLoadShaderBinary(GLuint shader);
// With "LoadPreCompiledShaderBinaries": the binary is loaded and true
// (found or not). Otherwise whether "SimulateNoShaderCompiler" is set
// (the shader is then neither loaded nor compiled).
bool QkGLTryShaderBinary(GLuint shader);
// Writes the binary file of the shader's source with the tool of the
// settings "PreCompileShaderBinaries*".
void QkGLPrecompileShader(GLuint shader);

constexpr int QK_GL_COMMAND_LINE_SIZE = 1024;
// The precompiler's command line: the tool in double quotes, a blank and
// the arguments, whose first "<sourceFile>" and first "<outputFile>" are
// replaced by the paths in double quotes. False when it does not fit.
bool QkGLPrecompileCommandLine(char (&line)[QK_GL_COMMAND_LINE_SIZE], const char* tool, const char* arguments,
                               const char* sourcePath, const char* outputPath);

// The same for a record and the driver shader that stands for it now (the
// rebuild at resume, before the handle names the new shader).
void QkGLLoadShaderBinaryInto(const QkGLKeptShader* record, GLuint name);
bool QkGLTryShaderBinaryFor(const QkGLKeptShader* record, GLuint name);
