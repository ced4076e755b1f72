// Start-up, program arguments, shutdown and process exit of the run-time
// layer. Nothing here runs while the module is loaded: the host's second
// entry call runs it all, in order, after binding.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "module/engine/api/api_stubs.h"
#include "module/engine/ext/ext_stubs.h"
#include "module/engine/qkcrt/crt_internal.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

// Set by start-up and cleared by shutdown; QkCrtStarted reports it.
int g_started = 0;
// The exit handlers are still due (start-up ran, shutdown has not).
bool g_attached = false;

constexpr int kExitHandlerMax = 32;
// atexit fills this in order of registration and handlers run from the end, so the last registered
// runs first; 32 at most.
void (*g_exitHandlers[kExitHandlerMax])();
int g_exitHandlerCount = 0;

constexpr int kEnvironmentSize = 16;
// Sixteen entries of 64 characters; getenv stops at the first empty one, and start-up rewrites the
// table to the single HOME entry.
char g_environment[kEnvironmentSize][64] = {"HOME=/"};

constexpr int kCaptionSize = 256;  // the longest setting text and its terminator
char g_caption[kCaptionSize];

char g_errorText[2048];

// The count drops before each call, so every handler runs once and the list is empty afterward.
void runExitHandlers() {
  while (g_exitHandlerCount > 0) g_exitHandlers[--g_exitHandlerCount]();
}

}  // namespace

namespace qkcrt::detail {

GlobalLocks& globalLocks() {
  static GlobalLocks locks;
  return locks;
}

// A zero lock, as when no thread extension is present, makes the guard do nothing.
RawLockGuard::RawLockGuard(qvoThreadLock lock) : lock_(lock) {
  if (lock_) qvoThreadLockAcquire(lock_, -1);
}

RawLockGuard::~RawLockGuard() {
  if (lock_) qvoThreadLockRelease(lock_);
}

}  // namespace qkcrt::detail

bool QkCrtStarted() { return g_started != 0; }

// Each of the four global locks exists only when threads are present and is 0 otherwise; the
// memory manager starts after them.
void QkCrtStartLocks() {
  auto& locks = qkcrt::detail::globalLocks();
  const bool threads = qkcrt::detail::threadsPresent();
  locks.staticSetup = threads ? qvoThreadLockCreate() : 0;
  locks.descriptors = threads ? qvoThreadLockCreate() : 0;
  locks.sockets = threads ? qvoThreadLockCreate() : 0;
  locks.spare = threads ? qvoThreadLockCreate() : 0;
  qkcrt::detail::memMgrStart();
  QkMemMgrGet();
}

// Destroys and zeroes each lock, then closes the non-standard streams and clears the descriptor
// table.
void QkCrtStopLocks() {
  auto& locks = qkcrt::detail::globalLocks();
  for (qvoThreadLock* lock : {&locks.staticSetup, &locks.descriptors, &locks.sockets, &locks.spare}) {
    if (*lock) qvoThreadLockDestroy(*lock);
    *lock = 0;
  }
  qkcrt::detail::streamsReset();
  qkcrt::detail::descriptorsReset();
}

// Locks and memory come first, then the run time's tables and flags; the module's static
// initialisers run last, with the run time already marked as started.
int QkCrtStartup() {
  QkCrtStartLocks();
  // The C run time's own tables: the environment's single entry.
  std::memset(g_environment, 0, sizeof g_environment);
  std::strcpy(g_environment[0], "HOME=/");
  g_exitHandlerCount = 0;
  g_started = 1;
  g_attached = true;
  QkModuleStaticInit();
  return 0;
}

void QkCrtShutdown(int exitCode) {
  qkapi::qvoDeviceSetInt(QVO_DEVICE_PROP_EXIT_CODE, exitCode);
  qkcrt::detail::consoleReset();
  qkcrt::detail::socketsReset();
  QkCrtStopLocks();
  g_started = 0;
  // Handlers due from start-up run here at most once, since g_attached is cleared before they are
  // called.
  if (g_attached) {
    g_attached = false;
    runExitHandlers();
  }
  QkModuleExit();
  // Thread values last: the exit handlers may still allocate.
  qkcrt::detail::memMgrStop();
  qkcrt::detail::keysReset();
}

// Reads setting argv[N] of the commandline section; a missing key gives nullptr, otherwise a heap
// copy that the caller frees with QkCrtFree.
char* QkAppGetArg(int index) {
  char key[16];
  std::snprintf(key, sizeof key, "argv[%d]", index);
  char value[256];
  if (qkapi::qvoConfigGetString("commandline", key, value) != 0) return nullptr;
  value[sizeof value - 1] = '\0';
  const size_t length = std::strlen(value);
  auto* copy = static_cast<char*>(QkCrtMalloc(length + 1));
  if (copy) std::memcpy(copy, value, length + 1);
  return copy;
}

// argv[0] is the caption, QVO unless the setting SysAppCaption replaces it; arguments 1 onward are
// read up to the first missing key or QK_APP_MAX_ARGS, and the list ends in a null pointer.
int QkAppRun() {
  std::strcpy(g_caption, "QVO");
  qkapi::qvoConfigGetString("qvo", "SysAppCaption", g_caption);
  g_caption[kCaptionSize - 1] = '\0';

  char* arguments[1 + QK_APP_MAX_ARGS + 1] = {g_caption};
  int count = 1;
  for (int n = 1; n <= QK_APP_MAX_ARGS; ++n) {
    char* argument = QkAppGetArg(n);
    if (!argument) break;
    arguments[count++] = argument;
  }
  arguments[count] = nullptr;

  const int result = gameMain(count, arguments);
  // Only the copies are freed; argv[0] is the static caption.
  for (int n = 1; n < count; ++n) QkCrtFree(arguments[n]);
  return result;
}

void QkAppEntryRun() {
  QkCrtStartup();
  QkCrtShutdown(QkAppRun());
}

void QkCrtErrorReport(const char* format, ...) {
  g_errorText[0] = '\0';
  // A null or empty format shows Error; a format such as %s given an empty string is not empty and
  // shows an empty text.
  if (!format || !*format) {
    qkapi::qvoDebugErrorShow(0, "Error");
    return;
  }
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(g_errorText, sizeof g_errorText, format, arguments);
  va_end(arguments);
  qkapi::qvoDebugErrorShow(0, g_errorText);
}

void QkCrtTrace(const char* format, ...) {
  char line[128];
  va_list arguments;
  va_start(arguments, format);
  // The line is cut to 127 characters and its terminator.
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  qkapi::qvoDebugTraceLine(line);
}

namespace qkcrt {

int atexit(void (*handler)()) {
  if (!handler || g_exitHandlerCount == kExitHandlerMax) return -1;
  g_exitHandlers[g_exitHandlerCount++] = handler;
  return 0;
}

void exit(int code) {
  runExitHandlers();
  _exit(code);
}

void _exit(int code) { qkapi::qvoDeviceExit(code); }

// Exits with 255 and runs no exit handlers.
void abort() { _exit(255); }

char* getenv(const char* name) {
  if (!name) {
    errnoRef() = QK_EINVAL;
    return nullptr;
  }
  const size_t length = std::strlen(name);
  // A match needs the name followed by an equals sign: HOM fails on the E after it, and HOMES
  // fails when S is compared with the equals sign.
  for (auto& entry : g_environment) {
    if (!entry[0]) break;
    if (std::strncmp(entry, name, length) == 0 && entry[length] == '=') return entry + length + 1;
  }
  return nullptr;
}

}  // namespace qkcrt
