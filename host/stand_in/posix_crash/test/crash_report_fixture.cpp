/*
 * Child-side helpers boot the host pieces a crash report needs and run a game main under the
 * guard, telling the parent facts as "name value" lines on standard output. Parent-side helpers
 * read what the child left: whole files, substring counts, the expected log text before its stack
 * section, the stack lines parsed into StackLine, the program's load address for turning function
 * addresses into offsets, and the dump file walked section by section.
 */
#include "host/stand_in/posix_crash/test/crash_report_fixture.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

#include "host/boot/subsystem_start.h"
#include "host/core/config/config.h"
#include "host/core/crash/crash.h"
#include "host/core/device/device_core.h"
#include "host/core/error/error.h"
#include "host/core/file/drives/drives.h"
#include "host/core/memory/memory.h"
#include "host/core/system/api_lock.h"
#include "host/core/system/subsystems.h"

namespace crash_test {

// dprintf writes to descriptor 1 directly, not through a stdio buffer, so a fact told before a
// crash is not lost in an unflushed buffer.
void tell(const char* name, long long value) { dprintf(STDOUT_FILENO, "%s %lld\n", name, value); }

void bootHost(const std::vector<std::pair<const char*, const char*>>& settings) {
  qvoLoaderHeapInit();
  // Exit codes 90 and 91 tell the parent which boot step failed; runChild uses 92 for a failed
  // chdir.
  if (qvoSubsystemsInit(QVO_SUBSYSTEM_FILE | QVO_SUBSYSTEM_CONFIG | QVO_SUBSYSTEM_TIMER |
                        QVO_SUBSYSTEM_THREAD_CORE | QVO_SUBSYSTEM_EXT) != 0)
    _exit(90);
  if (qvoLoaderSetRamFolder() != 0) _exit(91);
  // The settings are stored before qvoDeviceLoadExceptionSettings runs, so anything that call
  // reads from the configuration already includes them.
  for (const auto& [name, value] : settings) qvoConfigSetString("qvo", name, value);
  qvoDeviceLoadExceptionSettings();
  qvoErrorRecordingRaise();
  qvoApiLockReleaseAll();
  qvoLoaderSetApplicationRunning(true);
}

void runMain(const char* (*main)(const void*)) {
  qvoDeviceBlock().moduleEntry = reinterpret_cast<const void*>(main);
  tell("result", qvoDeviceCallGuarded(reinterpret_cast<const void*>(main)));
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search resumes one character past each hit, so overlapping hits count: "aa" occurs twice
  // in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string crashLogText(const std::string& crashText) {
  return "QVO runtime Crashlog\n"
         "--------------------\n\n"
         "System Information:\n\n"
         "   SDK Version    : 7.0.0 [353650] (QVO ABI v4.36.0)\n"
         "   OS             : WINDOWS (3)\n"
         "   OS Version     : Windows 6.2 (6.2)\n"
         "   Device ID      : Windows (2)\n"
         "   Device Class   :  (3000)\n"
         "\nCrash Information:\n\n" +
         crashText + "\n\nStack:\n\n";
}

std::vector<StackLine> stackOf(const std::string& log) {
  std::vector<StackLine> lines;
  // Parsing starts after the 9 characters of "\nStack:\n\n".
  const size_t title = log.find("\nStack:\n\n");
  if (title == std::string::npos) return lines;
  std::istringstream in(log.substr(title + 9));
  const std::regex inObject(R"(   #(\d+) ([^ ]+)\+0x([0-9a-f]+) (.+))"), bare(R"(   #(\d+) 0x([0-9a-f]{16}))");
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    if (std::regex_match(line, match, inObject)) {
      lines.push_back({match[2], std::stoull(match[3], nullptr, 16), match[4]});
    } else if (std::regex_match(line, match, bare)) {
      lines.push_back({"", std::stoull(match[2], nullptr, 16), ""});
    } else {
      // Any line matching neither form, an empty one included, fails the test and ends the parse.
      ADD_FAILURE() << "not a stack line: '" << line << "'";
      break;
    }
    // The numbers must run 0, 1, 2 in step with each line's position.
    EXPECT_EQ(std::stoul(match[1]), lines.size() - 1);
  }
  return lines;
}

uint64_t loadAddress() {
  Dl_info info;
  link_map* map = nullptr;
  // With RTLD_DL_LINKMAP, dladdr1 gives the link map of the object that holds this function, the
  // test program itself; 0 when it fails.
  if (!dladdr1(reinterpret_cast<void*>(&loadAddress), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP))
    return 0;
  return map->l_addr;
}
std::string programPath() { return fs::canonical("/proc/self/exe").string(); }

// For example, a function at 0x555555559000 with load address 0x555555554000 has offset 0x5000.
uint64_t offsetOf(const void* function) { return reinterpret_cast<uint64_t>(function) - loadAddress(); }

uint64_t hex(const std::string& text) { return std::stoull(text, nullptr, 16); }

Dump readDump(const fs::path& path) {
  Dump dump{};
  const std::string bytes = readFile(path);
  // A file shorter than the header yields a zeroed header, no sections and wellFormed false.
  if (bytes.size() < sizeof dump.header) return dump;
  std::memcpy(&dump.header, bytes.data(), sizeof dump.header);
  size_t at = dump.header.headerSize;
  while (at + sizeof(qvoCrashDumpSection) <= bytes.size()) {
    qvoCrashDumpSection section;
    std::memcpy(&section, bytes.data() + at, sizeof section);
    at += sizeof section;
    // Compared with the bytes left, not as at + length, so a huge length cannot wrap the sum.
    if (section.length > bytes.size() - at) return dump;
    if (section.type == QVO_CRASH_DUMP_MAPS) dump.maps = bytes.substr(at, section.length);
    dump.sections.push_back(section);
    at += section.length;
  }
  // Trailing bytes too few for a section header leave the dump not well formed.
  dump.wellFormed = at == bytes.size();
  return dump;
}

}  // namespace crash_test
