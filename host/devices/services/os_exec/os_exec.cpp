/*
 * Turns a command line from the game into either a program run or a link opening, and refuses
 * anything else. qvoOSExecRun, the extension's single slot, hands the line to qvoOSExecCommandRun,
 * which classifies it with qvoOSExecParse and then starts the argument vector through the platform
 * spawn, waiting qvoOSExecUses.waitMs. qvoOSExecUses also supplies the exit callback used when the
 * game asks to end after the command. The read-string extension only maps its four slots onto the
 * two read functions.
 */
#include "host/devices/services/os_exec/os_exec.h"
#include "host/devices/services/os_exec/os_exec_internal.h"

#include "host/core/api/device/device_api.h"
#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/util/qvo_string.h"

// Read on each run for the wait and the exit callback, so it must be set before qvoOSExecRun is
// called.
qvoOSExecEnvironment qvoOSExecUses;

namespace {

// Only the last three letters are checked, case-blind: "Tool.EXE" and "setupexe" both qualify.
bool endsInExe(const std::string& program) {
  const size_t n = program.size();
  return n >= 3 && qvoToLower(program[n - 3]) == 'e' && qvoToLower(program[n - 2]) == 'x' &&
         qvoToLower(program[n - 1]) == 'e';
}

// Only the text is lowered, so the prefix must be given in lower case; a text shorter than the
// prefix never matches.
bool startsWithFolded(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i)
    if (i >= text.size() || qvoToLower(text[i]) != prefix[i]) return false;
  return true;
}

// A web link and nothing else: no blanks or control characters that an
// opener might take as a second argument or a command.
bool isWebLink(const std::string& text) {
  size_t scheme;
  if (startsWithFolded(text, "https://"))
    scheme = 8;
  else if (startsWithFolded(text, "http://"))
    scheme = 7;
  else
    return false;
  if (text.size() == scheme || text.size() >= QVO_OS_EXEC_COMMAND_SIZE) return false;
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

const qvoExtFunction kExecFunctions[1] = {qvoExtEntry(qvoOSExecRun)};
const uint32_t kExecFlags[1] = {};

const qvoExtFunction kReadStringFunctions[QVO_OS_READ_STRING_FUNCTION_COUNT] = {
    qvoExtEntry(qvoOSReadStringRead), qvoExtEntry(qvoOSReadStringReadDefault),
    qvoExtEntry(qvoOSReadStringRead), qvoExtEntry(qvoOSReadStringReadDefault),
};
const uint32_t kReadStringFlags[QVO_OS_READ_STRING_FUNCTION_COUNT] = {};

}  // namespace

std::vector<std::string> qvoOSExecSplitArguments(const std::string& arguments) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  // Backslashes count only before a quote: 2n of them give n backslashes and the quote then
  // toggles grouping; 2n+1 give n and a literal quote. So a\\\"b gives a\"b, while a\\b stays
  // a\\b.
  for (size_t i = 0; i < arguments.size();) {
    const char c = arguments[i];
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
      ++i;
      continue;
    }
    // Set before any character is kept, so an empty pair of quotes still yields a word: "" x
    // splits into an empty word and x.
    inWord = true;
    if (c == '\\') {
      size_t slashes = 0;
      while (i < arguments.size() && arguments[i] == '\\') ++slashes, ++i;
      if (i < arguments.size() && arguments[i] == '"') {
        word.append(slashes / 2, '\\');
        if (slashes % 2) {
          word += '"';
          ++i;
        }
      } else {
        word.append(slashes, '\\');
      }
      continue;
    }
    if (c == '"') {
      quoted = !quoted;
      ++i;
      continue;
    }
    word += c;
    ++i;
  }
  // An unclosed quote simply runs to the end of the text.
  if (inWord) words.push_back(word);
  return words;
}

qvoOSExecCommand qvoOSExecParse(const char* commandLine) {
  qvoOSExecCommand command;
  if (!commandLine) return command;
  const std::string line(commandLine);
  // Only spaces are skipped here, not tabs.
  size_t at = line.find_first_not_of(' ');
  if (at == std::string::npos) return command;
  if (line[at] == '"') {
    const size_t close = line.find('"', at + 1);
    if (close == std::string::npos) return command;  // nothing is started
    command.program = line.substr(at + 1, close - at - 1);
    // The arguments start right after the closing quote, untrimmed; the splitter drops those
    // blanks.
    command.arguments = line.substr(close + 1);
  } else {
    const size_t blank = line.find(' ', at);
    command.program = line.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
    command.arguments = blank == std::string::npos ? "" : line.substr(blank + 1);
  }
  if (endsInExe(command.program)) {
    // "program" blank arguments, with its terminator, in 32768 characters.
    if (command.program.size() + 3 + command.arguments.size() + 1 > QVO_OS_EXEC_COMMAND_SIZE) return command;
    command.argv.push_back(command.program);
    for (std::string& word : qvoOSExecSplitArguments(command.arguments)) command.argv.push_back(std::move(word));
    command.kind = qvoOSExecCommand::kProgram;
    return command;
  }
  // The link is the whole rest of the line, so any text after it leaves a blank inside and
  // isWebLink refuses it.
  const std::string link = line.substr(at);
  if (!isWebLink(link)) return command;
  command.link = link;
  command.kind = qvoOSExecCommand::kLink;
  return command;
}

int32_t qvoOSExecCommandRun(const char* commandLine) {
  const qvoOSExecCommand command = qvoOSExecParse(commandLine);
  switch (command.kind) {
    case qvoOSExecCommand::kProgram: return qvoOSExecSpawnAndWait_platform(command.argv, qvoOSExecUses.waitMs, false);
    case qvoOSExecCommand::kLink:
      // The opener is run with requireSuccess set, so it must also exit with status 0; a program
      // only has to end within the wait.
      return qvoOSExecSpawnAndWait_platform({QVO_OS_EXEC_LINK_OPENER, command.link}, qvoOSExecUses.waitMs, true);
    case qvoOSExecCommand::kRefused:
    default: return 1;
  }
}

int32_t qvoOSExecRun(const char* commandLine, uint8_t exitAfter) {
  // A null or empty line returns before exitAfter is looked at, so it never ends the application.
  if (!commandLine || !*commandLine) return 1;
  const int32_t result = qvoOSExecCommandRun(commandLine);
  if (exitAfter) qvoOSExecUses.exitApplication(0);
  return result;
}

// Registered under its second name too, with no init, terminate or globals block; qvoOSReadString
// below has no second name.
const qvoExtBuiltin qvoOSExecExtension = {QVO_OS_EXEC_EXT_NAME,
                                          QVO_EXT_OS_EXEC_EXT_NAME,
                                          kExecFunctions,
                                          sizeof kExecFunctions,
                                          kExecFlags,
                                          nullptr,
                                          nullptr,
                                          0};
const qvoExtBuiltin qvoOSReadStringExtension = {QVO_OS_READ_STRING_EXT_NAME,
                                                nullptr,
                                                kReadStringFunctions,
                                                sizeof kReadStringFunctions,
                                                kReadStringFlags,
                                                nullptr,
                                                nullptr,
                                                0};
