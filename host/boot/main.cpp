// The program entry hands over to the engine's entry point with the
// arguments joined into one command line.
#include <unistd.h>

#include "host/boot/entry.h"
#include "host/core/crash/crash.h"
#include "host/core/trace/debug_output.h"
#include "host/core/trace/debugger_platform.h"
#include "host/stand_in/posix_process/data_folder_lock.h"

namespace {
char g_instanceTag;  // the process's instance handle is this address
}

int main(int argc, char** argv) {
  // First: a fault from here on, on any thread, is reported (crash text on
  // standard error, crash log, status 2), the boot's first steps and the
  // threads started before it among them.
  qvoDeviceCrashHandlersInstall();
  // The folder the game starts in is its writable data folder. A second
  // copy on it would replace the first's saves and settings (and its debug
  // output's log): it ends before it writes anything.
  if (!qvoDataFolderLockTake(".")) {
    char folder[4096];
    qvoDebugNoticeFormat("The game already runs on this data folder (%s): this copy ends",
                         getcwd(folder, sizeof folder) ? folder : ".");
    return QVO_EXIT_NOT_STARTED;
  }
  // The debugger output goes to its log in the writable folder, the folder
  // the game starts in, before anything is written to it.
  if (!qvoDebugOutputRoute_platform(".", qvoDebugOutputLogLimit))
    qvoDebugNoticeFormat("The debug output log %s cannot be written here; the debug output goes to standard error",
                         qvoDebugOutputLogName);
  char commandLine[QVO_COMMAND_LINE_SIZE];
  qvoJoinArguments(commandLine, sizeof commandLine, argc - 1, argv + 1);
  return WinMain(&g_instanceTag, nullptr, commandLine, 1);
}
