// Outside tools the layer runs (the shader precompiler): the command line
// is split into arguments at blanks outside double quotes and the program
// started as a process of its own, never through a shell, so that no text
// of the settings or of a path is ever read as shell syntax.
#pragma once

constexpr int QK_GL_COMMAND_MAX_ARGUMENTS = 64;

// Splits `line` in place into `arguments` (null after the last): blanks
// (spaces and tabs) outside double quotes end an argument, the quotes are
// removed, and a pair of quotes with nothing between them is an empty
// argument. The count; -1 when there are more than the maximum.
int QkGLSplitCommandLine(char* line, char* (&arguments)[QK_GL_COMMAND_MAX_ARGUMENTS + 1]);

// Runs the command line (its first argument is the program's path) and
// waits for it: the exit status, or -1 when the program could not be
// started or did not exit by itself.
int QkGLRunCommandLine(const char* line);
