// The process entry.
#pragma once

#include <cstddef>

constexpr size_t QVO_COMMAND_LINE_SIZE = 1024;

// `"<exe path>" <command line>`: the path cut at 1020 characters so that
// its quotes and the blank fit, the whole cut at 1023.
void qvoBuildQuotedCommandLine(char* out, const char* exePath, const char* commandLine);

// Joins program arguments into one command line, quoting those with blanks.
void qvoJoinArguments(char* out, size_t size, int argc, const char* const* argv);

int WinMain(void* instance, void* previousInstance, const char* commandLine, int showMode);

extern "C" __attribute__((visibility("default"))) int Main(void* instance, void* previousInstance,
                                                           const char* commandLine, int showMode);
