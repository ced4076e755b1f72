// The program entry hands over to the engine's entry point with the
// arguments joined into one command line.
#include "host/boot/entry.h"

namespace {
char g_instanceTag;  // the process's instance handle is this address
}

int main(int argc, char** argv) {
  char commandLine[QVO_COMMAND_LINE_SIZE];
  qvoJoinArguments(commandLine, sizeof commandLine, argc - 1, argv + 1);
  return WinMain(&g_instanceTag, nullptr, commandLine, 1);
}
