// FILE streams: 32 slots, the first three the standard streams. Standard
// output and error go to the console; the others to descriptors.
#include <cstdio>
#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/crt_internal.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

constexpr int kStreamCount = 32;
// Fifteen pushed-back bytes per stream at most; a formatted text gets 1024 bytes on the stack
// before vfprintf moves it to the heap, up to 16 MB.
constexpr int kPushBackMax = 15;
constexpr size_t kFormatStackSize = 1024;
constexpr size_t kFormatMaxSize = 16u << 20;

using qkcrt::FILE;

// Builds a standard slot at compile time: its descriptor, the first letter of its mode, and its
// in-use mark.
constexpr FILE standardStream(int16_t descriptor, const char* mode) {
  FILE stream{};
  stream.descriptor = descriptor;
  stream.inUse = 1;
  stream.mode[0] = mode[0];
  return stream;
}

// Slots 0 to 2 use descriptors 0 to 2 and are never freed, because fclose keeps them and
// streamsReset starts at slot 3, so fopen never hands them out.
FILE g_streams[kStreamCount] = {standardStream(0, "r"), standardStream(1, "w"), standardStream(2, "w")};
// Bytes written to standard output and standard error (their ftell).
long g_written[3];

// The pointer must lie inside the table before its slot is read, so a pointer from elsewhere is
// rejected without being dereferenced.
bool valid(const FILE* stream) {
  return stream && stream >= g_streams && stream < g_streams + kStreamCount && stream->inUse;
}

bool consoleStream(const FILE* stream) { return stream == &g_streams[1] || stream == &g_streams[2]; }

// Functions that return a count call this for the errno and then return 0 themselves.
int badStream() {
  qkcrt::errnoRef() = qkcrt::QK_EBADF;
  return -1;
}

}  // namespace

namespace qkcrt::detail {

// Closes and clears slots 3 onward; the standard slots stay in use, with their written counts and
// pushed bytes cleared.
void streamsReset() {
  for (int i = 3; i < kStreamCount; ++i) {
    if (g_streams[i].inUse) qkcrt::_close(g_streams[i].descriptor);
    g_streams[i] = FILE{};
  }
  g_written[1] = g_written[2] = 0;
  for (int i = 0; i < 3; ++i) g_streams[i].pushedCount = 0;
}

}  // namespace qkcrt::detail

namespace qkcrt {

FILE* stdinStream() { return &g_streams[0]; }
FILE* stdoutStream() { return &g_streams[1]; }
FILE* stderrStream() { return &g_streams[2]; }

// Null arguments give EINVAL and a full table gives ENOMEM; a failed open frees the slot again.
FILE* fopen(const char* path, const char* mode) {
  if (!path || !mode) {
    errnoRef() = QK_EINVAL;
    return nullptr;
  }
  FILE* stream = nullptr;
  for (FILE& slot : g_streams) {
    if (!slot.inUse) {
      stream = &slot;
      break;
    }
  }
  if (!stream) {
    errnoRef() = QK_ENOMEM;
    return nullptr;
  }
  *stream = FILE{};
  stream->inUse = 1;
  // The host's files are binary: a mode without "b" gets one.
  char text[5] = {};
  // At most four mode letters are kept, and b is added if none is there: r becomes rb, and w+
  // becomes w+b.
  std::strncpy(text, mode, 4);
  if (!std::strchr(text, 'b')) QkStrLCat(text, "b", sizeof text);
  QkStrLCopy(stream->mode, text, sizeof stream->mode);

  const int descriptor = _open(path, stream->mode);
  if (descriptor < 0) {
    *stream = FILE{};
    return nullptr;
  }
  stream->descriptor = int16_t(descriptor);
  // The host handle serves fputs, fflush, fseek, ftell and feof, which call the host's file
  // functions directly; fread, fwrite and fputc go through the descriptor.
  stream->handle = QkCrtFdHandle(descriptor);
  return stream;
}

FILE* _fdopen(int, const char*) {
  qkapi::qvoDebugErrorShow(0, "_fdopen not supported");
  return nullptr;
}

int fclose(FILE* stream) {
  if (!valid(stream)) return badStream();
  if (stream - g_streams < 3) return 0;
  _close(stream->descriptor);
  *stream = FILE{};
  return 0;
}

// Pushed-back bytes come first, then a single read for the rest; the result counts whole elements
// only, so 6 bytes with size 4 give 1.
size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
  if (!valid(stream)) {
    badStream();
    return 0;
  }
  if (size == 0 || count == 0) return 0;
  const size_t wanted = size * count;
  auto* out = static_cast<unsigned char*>(buffer);
  size_t got = 0;
  while (got < wanted && stream->pushedCount > 0) out[got++] = stream->pushed[--stream->pushedCount];
  if (got < wanted) {
    const int read = _read(stream->descriptor, out + got, unsigned(wanted - got));
    if (read > 0) got += size_t(read);
  }
  return got / size;
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
  if (!valid(stream)) {
    badStream();
    return 0;
  }
  if (size == 0 || count == 0) return 0;
  const size_t bytes = size * count;
  if (consoleStream(stream)) {
    // Console writes count as complete, and their bytes add to the stream's ftell.
    QkConsoleWrite(stream == &g_streams[2], static_cast<const char*>(buffer), int(bytes));
    g_written[stream - g_streams] += long(bytes);
    return count;
  }
  const int written = _write(stream->descriptor, buffer, unsigned(bytes));
  return written > 0 ? size_t(written) / size : 0;
}

int fgetc(FILE* stream) {
  unsigned char byte;
  return fread(&byte, 1, 1, stream) == 1 ? byte : -1;
}

int getc(FILE* stream) { return fgetc(stream); }

int ungetc(int value, FILE* stream) {
  if (!valid(stream)) return badStream();
  // EOF is refused, and so is a sixteenth byte while fifteen wait; the value is stored as unsigned
  // char, so 300 comes back as 44.
  if (value == -1 || stream->pushedCount >= kPushBackMax) return -1;
  stream->pushed[stream->pushedCount++] = static_cast<unsigned char>(value);
  return static_cast<unsigned char>(value);
}

int fputc(int value, FILE* stream) {
  if (!valid(stream)) return badStream();
  const char byte = char(value);
  if (consoleStream(stream)) {
    QkConsoleWrite(stream == &g_streams[2], &byte, 1);
    ++g_written[stream - g_streams];
    return static_cast<unsigned char>(byte);
  }
  return _write(stream->descriptor, &byte, 1) == 1 ? static_cast<unsigned char>(byte) : -1;
}

int putc(int value, FILE* stream) { return fputc(value, stream); }

int fputs(const char* text, FILE* stream) {
  if (!valid(stream)) return badStream();
  const size_t length = std::strlen(text);
  if (consoleStream(stream)) {
    QkConsoleWrite(stream == &g_streams[2], text, int(length));
    g_written[stream - g_streams] += long(length);
    return 1;
  }
  if (!stream->handle) return -1;
  // An empty text succeeds without calling the host, and a stream without a host handle fails.
  return length == 0 || qkapi::qvoFileWrite(text, int32_t(length), 1, stream->handle) == 1 ? 1 : -1;
}

// Returns 1 whatever the two writes did.
int puts(const char* text) {
  fputs(text, stdoutStream());
  fputc('\n', stdoutStream());
  return 1;
}

int fflush(FILE* stream) {
  if (!valid(stream)) return badStream();
  if (consoleStream(stream)) {
    QkConsoleFlush();
    return 0;
  }
  if (!stream->handle) return 0;
  return qkapi::qvoFileFlush(stream->handle) == 0 ? 0 : 1;
}

// The offset is narrowed to 32 bits and the origin goes to the host unchanged; pushed bytes are
// dropped only when the host's seek succeeds.
int fseek(FILE* stream, long offset, int origin) {
  if (!valid(stream)) return badStream();
  if (!stream->handle || qkapi::qvoFileSeek(stream->handle, int32_t(offset), origin) != 0) return -1;
  // A seek forgets what was pushed back.
  stream->pushedCount = 0;
  return 0;
}

long ftell(FILE* stream) {
  if (!valid(stream)) return badStream();
  if (consoleStream(stream)) return g_written[stream - g_streams];
  if (!stream->handle) return -1;
  // Pushed bytes have not been consumed: after reading 5 bytes and pushing back 2, the host is at
  // 5 and ftell gives 3.
  return long(qkapi::qvoFileTell(stream->handle)) - stream->pushedCount;
}

int fgetpos(FILE* stream, fpos_t* position) {
  if (!valid(stream)) return badStream();
  const long at = stream->handle ? long(qkapi::qvoFileTell(stream->handle)) : -1;
  if (at == -1) return -1;
  *position = fpos_t(at);
  return 0;
}

// Seeks from origin 0 to the saved position.
int fsetpos(FILE* stream, const fpos_t* position) { return fseek(stream, *position, 0); }

int feof(FILE* stream) {
  if (!valid(stream)) {
    badStream();
    return 0;
  }
  // A stream with bytes pushed back, or without a host handle, is never at its end.
  if (stream->pushedCount > 0 || !stream->handle) return 0;
  return qkapi::qvoFileEOF(stream->handle) ? 1 : 0;
}

int ferror(FILE* stream) {
  if (!valid(stream)) return badStream();
  return stream->error;
}

int vfprintf(FILE* stream, const char* format, va_list arguments) {
  if (!valid(stream)) return badStream();
  char local[kFormatStackSize];
  va_list copy;
  va_copy(copy, arguments);
  // The first pass measures the text on a copy of the argument list, so the list is still unread
  // for the second pass.
  const int needed = std::vsnprintf(local, sizeof local, format, copy);
  va_end(copy);
  if (needed < 0) return -1;
  char* text = local;
  if (size_t(needed) >= sizeof local) {
    // Double the room until the text fits; a text of 16 MB or more fails.
    size_t size = sizeof local;
    while (size <= size_t(needed)) size *= 2;
    // For example, 1500 needed characters leave 2048 bytes and 3000 leave 4096.
    if (size > kFormatMaxSize) return -1;
    text = static_cast<char*>(QkCrtMalloc(size));
    if (!text) return -1;
    va_copy(copy, arguments);
    std::vsnprintf(text, size, format, copy);
    va_end(copy);
  }
  // The text is written as one element of needed bytes, so 1 means all of it went; an empty text
  // counts as written.
  const size_t written = needed > 0 ? fwrite(text, size_t(needed), 1, stream) : 1;
  if (text != local) QkCrtFree(text);
  return written == 1 ? needed : -1;
}

int fprintf(FILE* stream, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = vfprintf(stream, format, arguments);
  va_end(arguments);
  return result;
}

}  // namespace qkcrt
