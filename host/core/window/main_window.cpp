#include "host/core/window/main_window.h"

#include "host/core/util/qvo_string.h"

namespace {
void* g_instance = nullptr;
char g_commandLine[1024];
}  // namespace

void qvoWindowSetStartup(void* instance, const char* quotedCommandLine) {
  g_instance = instance;
  qvoStrLCopy(g_commandLine, quotedCommandLine ? quotedCommandLine : "", sizeof g_commandLine);
}

void* qvoWindowInstance() { return g_instance; }
const char* qvoWindowCommandLine() { return g_commandLine; }
