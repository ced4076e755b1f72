// Two small extensions. qvoOSExec (also registered as qvoExtOSExec) runs a
// command line from the game: a program whose name ends in "exe" is
// started without a window and waited for; a web link (http or https) is
// opened with the desktop's opener. Nothing else is run, and no shell ever
// sees the text. qvoOSReadString asks the user for a line of text in the
// host's modal text-input dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/ext/ext_registry.h"

#define QVO_OS_EXEC_EXT_NAME "qvoOSExec"
#define QVO_EXT_OS_EXEC_EXT_NAME "qvoExtOSExec"
#define QVO_OS_READ_STRING_EXT_NAME "qvoOSReadString"

constexpr int32_t QVO_OS_EXEC_WAIT_MS = 30000;       // how long a started program is waited for
constexpr size_t QVO_OS_EXEC_COMMAND_SIZE = 32768;   // the process command line with its terminator
constexpr int32_t QVO_OS_READ_STRING_SIZE = 1024;    // the result buffer, with its terminator
constexpr int QVO_OS_READ_STRING_FUNCTION_COUNT = 4;

// ---- qvoOSExec's table (one function) --------------------------------------------------------------
// 0 success, 1 failure. With exitAfter set the application run ends after
// the command, whatever its result.
int32_t qvoOSExecRun(const char* commandLine, uint8_t exitAfter);

// ---- qvoOSReadString's table: read, read with a default, then the same two again --------
const char* qvoOSReadStringRead(const char* prompt, int32_t flags);
const char* qvoOSReadStringReadDefault(const char* prompt, const char* defaultText, int32_t flags);

// ---- the host's side -----------------------------------------------------------------------------

// What a command line asks for.
struct qvoOSExecCommand {
  enum Kind { kRefused, kProgram, kLink } kind = kRefused;
  std::string program;                 // as given
  std::string arguments;               // the text after the program, as given
  std::vector<std::string> argv;       // the program, then its arguments split as the program's own
                                       // start-up code would split them
  std::string link;                    // for kLink: the link, without leading blanks
};
// Splits and classifies a command line. A line with an unclosed quote, a
// process command line too long, or a text that is neither a program
// ending in "exe" nor an http or https link is refused.
qvoOSExecCommand qvoOSExecParse(const char* commandLine);
// The argument text split into words: blanks separate, double quotes
// group, backslashes escape only the quotes they precede.
std::vector<std::string> qvoOSExecSplitArguments(const std::string& arguments);
// 0 when the command ran (the program ended within the wait, or the link
// was handed over), else 1.
int32_t qvoOSExecCommandRun(const char* commandLine);

// ---- the platform part -----------------------------------------------------------------------------
// Starts argv[0] (searched on PATH when it names no folder) with no shell
// and no inherited descriptors, and waits at most timeoutMs: 0 when it
// ended in time (with status 0 when requireSuccess), else 1. A process that
// outlives the wait goes on running and is reaped when it ends.
int32_t qvoOSExecSpawnAndWait_platform(const std::vector<std::string>& argv, int32_t timeoutMs, bool requireSuccess);
// The desktop's opener of links.
constexpr const char* QVO_OS_EXEC_LINK_OPENER = "xdg-open";

// The built-in extensions qvoOSExec (under a second name too) and
// qvoOSReadString.
extern const qvoExtBuiltin qvoOSExecExtension;
extern const qvoExtBuiltin qvoOSReadStringExtension;
