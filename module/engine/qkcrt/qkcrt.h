// The module's C run-time layer over the host's system layer. It keeps the
// C names (malloc, fopen, pthread_mutex_lock, socket, ...) inside the
// namespace qkcrt, which module code calls explicitly, so the module never
// defines a global libc name. Its own services keep their Qk names.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "abi/qvo_abi.h"

namespace qkcrt {

// errno values of the layer (those of the C interface it meets).
enum : int {
  QK_ENOENT = 2,
  QK_EBADF = 9,
  QK_EAGAIN = 11,
  QK_ENOMEM = 12,
  QK_EACCES = 13,
  QK_EBUSY = 16,
  QK_EEXIST = 17,
  QK_EINVAL = 22,
  QK_ENOTSOCK = 88,
  QK_EMSGSIZE = 90,
  QK_EADDRINUSE = 98,
  QK_ENETDOWN = 100,
  QK_ECONNRESET = 104,
  QK_EISCONN = 106,
  QK_ENOTCONN = 107,
  QK_ESHUTDOWN = 108,
  QK_ETIMEDOUT = 110,
  QK_ECONNREFUSED = 111,
  QK_EALREADY = 114,
  QK_EINPROGRESS = 115,
};

// The calling thread's errno.
int& errnoRef();

// ---- allocation -------------------------------------------------------------------
void* malloc(size_t size);
void free(void* block);
void* calloc(size_t count, size_t size);
void* realloc(void* block, size_t size);

// ---- process ----------------------------------------------------------------------
// Runs the exit handlers, then ends the application run through the host.
// They return only when the host did not end the run.
void exit(int code);
void _exit(int code);
void abort();
// Exit handlers run last-registered first, at shutdown or exit; at most 32.
int atexit(void (*handler)());
char* getenv(const char* name);

// ---- descriptors --------------------------------------------------------------------
struct stat {
  uint16_t device;
  uint16_t inode;
  uint32_t mode;
  uint16_t links;
  uint16_t userId;
  uint16_t groupId;
  uint16_t deviceNumber;
  int32_t size;
  int32_t accessTime;
  int32_t spare1;
  int32_t modificationTime;
  int32_t spare2;
  int32_t changeTime;
  int32_t spare3;
  int32_t blockSize;
  int32_t blockCount;
  int32_t spare4[2];
};
constexpr uint32_t QK_S_IFDIR = 0x4000;
constexpr uint32_t QK_S_IFREG = 0x8000;
constexpr uint32_t QK_S_IFCHR = 0x2000;

int _open(const char* path, const char* mode);
int _close(int descriptor);
int _read(int descriptor, void* buffer, unsigned count);
int _write(int descriptor, const void* buffer, unsigned count);
int _stat(const char* path, struct stat* out);
int _fstat(int descriptor, struct stat* out);
char* getcwd(char* buffer, int size);

// ---- streams -------------------------------------------------------------------------
struct QkCrtFile {
  int16_t descriptor;
  uint8_t inUse;
  int32_t error;
  qvoFile handle;
  char mode[4];
  int32_t pushedCount;
  unsigned char pushed[15];
};
using FILE = QkCrtFile;
using fpos_t = int32_t;

FILE* stdinStream();
FILE* stdoutStream();
FILE* stderrStream();

FILE* fopen(const char* path, const char* mode);
FILE* _fdopen(int descriptor, const char* mode);
int fclose(FILE* stream);
size_t fread(void* buffer, size_t size, size_t count, FILE* stream);
size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream);
int fgetc(FILE* stream);
int getc(FILE* stream);
int ungetc(int value, FILE* stream);
int fputc(int value, FILE* stream);
int putc(int value, FILE* stream);
int fputs(const char* text, FILE* stream);
int puts(const char* text);
int fflush(FILE* stream);
int fseek(FILE* stream, long offset, int origin);
long ftell(FILE* stream);
int fgetpos(FILE* stream, fpos_t* position);
int fsetpos(FILE* stream, const fpos_t* position);
int feof(FILE* stream);
int ferror(FILE* stream);
int vfprintf(FILE* stream, const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));
int fprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// ---- mutexes, thread keys, semaphores ---------------------------------------------------
struct QkCrtMutex {
  int32_t initialised;  // 0 for a statically defined mutex not yet set up
  int32_t type;         // 5 NORMAL, 6 RECURSIVE, 7 ERRORCHECK, 0 static
  int32_t count;        // recursion depth of a RECURSIVE mutex
  int32_t owner;        // thread id, 0 while free
  qvoThreadLock lock;
};
using pthread_mutex_t = QkCrtMutex;
#define QK_CRT_MUTEX_INITIALIZER {0, 0, 0, 0, 0}
constexpr int32_t QK_MUTEX_NORMAL = 5;
constexpr int32_t QK_MUTEX_RECURSIVE = 6;
constexpr int32_t QK_MUTEX_ERRORCHECK = 7;

struct QkCrtKey {
  int32_t index;
  void (*destructor)(void*);  // kept, never run
};
using pthread_key_t = QkCrtKey*;

int pthread_mutex_init(pthread_mutex_t* mutex, const int32_t* type);
int pthread_mutex_lock(pthread_mutex_t* mutex);
int pthread_mutex_unlock(pthread_mutex_t* mutex);
int32_t pthread_self();
int sem_post(const qvoThreadSem* semaphore);
int pthread_key_create(pthread_key_t* key, void (*destructor)(void*));
int pthread_setspecific(pthread_key_t key, const void* value);
void* pthread_getspecific(pthread_key_t key);

// ---- sockets -----------------------------------------------------------------------------
constexpr int QK_AF_INET = 2;
constexpr int QK_SOCK_STREAM = 1;
constexpr int QK_SOCK_DGRAM = 2;
constexpr int QK_SOCK_RAW = 3;
constexpr unsigned long QK_FIONBIO = 1;   // argument: non-zero for non-blocking
constexpr unsigned long QK_FIONREAD = 2;  // result: 1 when data is known to wait
int socket(int domain, int type, int protocol);
int ioctl(int descriptor, unsigned long request, int* argument);
int recv(int descriptor, void* buffer, int length, int flags);

// ---- time, numbers, forwarders ------------------------------------------------------------
struct timeval {
  int32_t tv_sec;
  int32_t tv_usec;
};
struct timezone {
  int32_t tz_minuteswest;
  int32_t tz_dsttime;
};
int64_t time(int64_t* seconds);
int gettimeofday(struct timeval* value, struct timezone* zone);
int rand();
void srand(unsigned seed);

float acosf(float x);
float cosf(float x);
float sinf(float x);
float tanf(float x);
float sqrtf(float x);
float fabsf(float x);
float fmodf(float x, float y);
float powf(float x, float y);

int vsnprintf(char* buffer, size_t size, const char* format, va_list arguments) __attribute__((format(printf, 3, 0)));
int snprintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int stricmp(const char* a, const char* b);
void* memcpy(void* destination, const void* source, size_t size);
int raise(int signal);

}  // namespace qkcrt

// ---- start-up, arguments, shutdown (the host's second entry call) -------------------------
// The game's main: one seam, defined by the shipped module and by test builds.
int gameMain(int argc, char** argv);
// The module's static initialisation and its exit handler, defined beside the
// module's entry (module/engine/module_init.cpp) above the run-time layer: the
// start-up runs the first once the host is bound (nothing runs in a real
// static constructor, inside dlopen), the shutdown the second after the exit
// handlers, which may still read archive files.
void QkModuleStaticInit();
void QkModuleExit();

void QkAppEntryRun();
int QkCrtStartup();
void QkCrtStartLocks();
void QkCrtStopLocks();
int QkAppRun();
char* QkAppGetArg(int index);
void QkCrtShutdown(int exitCode);
bool QkCrtStarted();

constexpr int QK_APP_MAX_ARGS = 30;

// ---- the allocator front-end ---------------------------------------------------------------
void* QkCrtMalloc(size_t size);
void QkCrtFree(void* block);
void* QkCrtRealloc(void* block, size_t size);
void* QkCrtCalloc(size_t count, size_t size);
void* QkMemMgrMalloc(size_t size);
void* QkMemMgrRealloc(void* block, size_t size);
void QkMemMgrFree(void* block);
qvoUserMemMgr* QkMemMgrGet();
void QkMemMgrSet(const qvoUserMemMgr* manager);
void QkMemMgrGetFuncs(qvoUserMemMgr* out);
void* QkCrtSysMalloc(size_t size);
void* QkCrtSysRealloc(void* block, size_t size);

// The early pool serves 520-byte requests made before start-up. Each block
// carries a 16-byte size header so that it keeps malloc's alignment.
constexpr int QK_CRT_POOL_SIZE = 5000;
constexpr int QK_CRT_POOL_REQUEST = 520;
constexpr int QK_CRT_POOL_HEADER = 16;
void* QkCrtPoolAlloc(size_t bytes);
bool QkCrtPoolHolds(const void* block);

// The allocator object of the engine's growable arrays.
class CQkDefaultMallocRouter {
 public:
  virtual ~CQkDefaultMallocRouter();
  virtual void* Alloc(size_t size);
  virtual void Free(void* block);
  virtual void* Realloc(void* block, size_t size);

  static CQkDefaultMallocRouter* Get();
  static void Destroy();
  // The capacity an engine array grows to when it needs `needed` elements:
  // two more while it holds 15 or fewer, else an eighth of it more.
  static int64_t GrowCapacity(int64_t needed, int64_t capacity);
};

void QkCrtErrorReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
void QkCrtTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- console ------------------------------------------------------------------------------
void QkConsoleInit();
void QkConsoleWrite(int toStandardError, const char* text, int length);
int QkConsoleRead(void* buffer, int count);
void QkConsoleFlush();

// ---- paths ----------------------------------------------------------------------------------
constexpr int QK_PATH_MAX = 128;
bool QkPathIsAbsolute(const char* path);
bool QkPathHasScheme(const char* path);
void QkPathJoin(char* buffer, const char* tail, size_t size);
// Normalises in place; the buffer holds QK_PATH_MAX bytes or the path's own
// length, whichever is smaller, and the result is never longer.
void QkPathNormalise(char* path, bool keepCase);
void QkPathGetFileName(const char* path, char* out, bool keepExtension);
void QkPathGetDirectory(const char* path, char* out);
size_t QkStrLCopy(char* out, const char* text, size_t size);
size_t QkStrLCat(char* out, const char* text, size_t size);

// ---- descriptors and sockets (internal) ------------------------------------------------------
struct QkCrtFdRecord {
  int32_t descriptor;  // 0 while free
  int32_t directory;
  char* path;
  qvoFile handle;
};
QkCrtFdRecord* QkCrtFdRecordOf(int descriptor);
qvoFile QkCrtFdHandle(int descriptor);
int QkCrtErrnoFromFileError(int32_t fileError);
qvoSocket QkSocketHandle(int descriptor);
int QkSocketErrno(int32_t socketError);
int QkSocketClose(int descriptor);
const char* QkCrtMutexTypeName(int32_t type);

// ---- small numbers ----------------------------------------------------------------------------
float QkRoundHalfUp(float x);
int QkMemClear(void* buffer, size_t size);
