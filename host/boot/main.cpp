// The program entry hands over to the engine's entry point with the
// arguments joined into one command line.
#include "host/boot/entry.h"
#include "host/core/trace/debug_output.h"
#include "host/core/trace/debugger_platform.h"

namespace {
char g_instanceTag;  // the process's instance handle is this address
}

int main(int argc, char** argv) {
  // The debugger output goes to its log in the writable folder, the folder
  // the game starts in, before anything is written to it.
  if (!qvoDebugOutputRoute_platform(".", qvoDebugOutputLogLimit))
    qvoDebugNoticeFormat("The debug output log %s cannot be written here; the debug output goes to standard error",
                         qvoDebugOutputLogName);
  char commandLine[QVO_COMMAND_LINE_SIZE];
  qvoJoinArguments(commandLine, sizeof commandLine, argc - 1, argv + 1);
  return WinMain(&g_instanceTag, nullptr, commandLine, 1);
}
