// Path helpers shared by the run-time layer and the engine.
#include <cctype>
#include <cstring>

#include "module/engine/qkcrt/qkcrt.h"

// Returns strlen(text) even when the copy is cut, so a result of size or more means it was cut.
// "abcdefghij" with size 8 copies 7 characters and the terminator, and returns 10. A size of 0
// writes nothing. memmove lets out and text overlap.
size_t QkStrLCopy(char* out, const char* text, size_t size) {
  const size_t length = std::strlen(text);
  if (size) {
    const size_t copied = length < size - 1 ? length : size - 1;
    std::memmove(out, text, copied);
    out[copied] = '\0';
  }
  return length;
}

// If out has no terminator within size, nothing is written and the result is size + strlen(text).
// "abc" + "defghij" with size 8 has used = 3 and copies "defg" into the remaining 5 bytes,
// returning 3 + 7 = 10.
size_t QkStrLCat(char* out, const char* text, size_t size) {
  const size_t used = strnlen(out, size);
  if (used == size) return size + std::strlen(text);
  return used + QkStrLCopy(out + used, text, size - used);
}

bool QkPathHasScheme(const char* path) { return std::strstr(path, "://") != nullptr; }

// A path counts as absolute when it starts with either separator or has a scheme anywhere in it.
bool QkPathIsAbsolute(const char* path) { return path[0] == '/' || path[0] == '\\' || QkPathHasScheme(path); }

// A buffer with no terminator within size is cut at size - 1 and left unjoined. Otherwise exactly
// one separator goes between: the tail's leading one is skipped when the buffer already ends in
// one, and "/" is added when neither has one. An empty side gets no separator. "abc" + "def" in 6
// bytes gives "abc/d".
void QkPathJoin(char* buffer, const char* tail, size_t size) {
  size_t length = strnlen(buffer, size);
  if (length >= size) {
    buffer[size - 1] = '\0';
    return;
  }
  if (length > 0 && tail[0]) {
    const bool bufferEnds = buffer[length - 1] == '/' || buffer[length - 1] == '\\';
    const bool tailStarts = tail[0] == '/' || tail[0] == '\\';
    if (bufferEnds && tailStarts)
      ++tail;
    else if (!bufferEnds && !tailStarts)
      QkStrLCat(buffer, "/", size);
  }
  QkStrLCat(buffer, tail, size);
}

namespace {

// Removes `count` characters at `at` of a terminated text.
void erase(char* text, size_t at, size_t count) { std::memmove(text + at, text + at + count, std::strlen(text + at + count) + 1); }

bool segmentEnd(char c) { return c == '/' || c == '\0'; }

}  // namespace

// Works in place and only ever shortens the text, apart from an emptied path becoming "/" or ".".
// Backslashes become "/", and letters are lowered unless keepCase. A scheme prefix stays as it is.
// Leading slashes, "." segments and runs of "/" go, ".." segments are resolved, and trailing
// separators and white space are trimmed.
void QkPathNormalise(char* path, bool keepCase) {
  if (!path[0]) return;
  // Recorded before the slashes are stripped, so "///" becomes "/" while "/x/y" becomes "x/y".
  const bool leadingSlash = path[0] == '/' || path[0] == '\\';
  for (char* p = path; *p; ++p) {
    if (*p == '\\') *p = '/';
    if (!keepCase) *p = char(std::tolower(static_cast<unsigned char>(*p)));
  }

  // A scheme prefix ("ram://") stays as it is; the rest is worked on.
  size_t prefix = 0;
  if (const char* scheme = std::strstr(path, "://")) prefix = size_t(scheme - path) + 3;
  char* rest = path + prefix;

  while (rest[0] == '/') erase(rest, 0, 1);

  // "/." segments, a leading "./" and a lone ".".
  for (size_t i = 0; rest[i];) {
    // Only a whole "." segment goes: "a/./b" becomes "a/b", but "a/.hidden" stays because no
    // separator follows the dot.
    if (rest[i] == '/' && rest[i + 1] == '.' && segmentEnd(rest[i + 2]))
      erase(rest, i, 2);
    else
      ++i;
  }
  while (rest[0] == '.' && rest[1] == '/') erase(rest, 0, 2);
  // A lone "." is emptied here and becomes "." again at the end unless there is a scheme.
  if (rest[0] == '.' && rest[1] == '\0') rest[0] = '\0';

  // Runs of "/".
  for (size_t i = 0; rest[i];) {
    if (rest[i] == '/' && rest[i + 1] == '/')
      erase(rest, i, 1);
    else
      ++i;
  }

  // A ".." segment takes the segment before it along; the scan starts
  // again after each removal. Leading ".." segments and a drive segment
  // ("c:") stay.
  const bool drive = path[1] == ':';
  // "a/b/../../c" first loses "b/../" to give "a/../c", then "a/../" to give "c". In "a/../../c"
  // the second ".." has no previous segment left and stays, giving "../c".
  for (bool removed = true; removed;) {
    removed = false;
    size_t segment = 0;  // start of the current segment
    size_t previous = 0;
    bool havePrevious = false;
    for (size_t i = 0;; ++i) {
      if (!segmentEnd(rest[i])) continue;
      const size_t length = i - segment;
      const bool dotDot = length == 2 && rest[segment] == '.' && rest[segment + 1] == '.';
      if (dotDot && havePrevious) {
        // The previous segment's length leaves out the separator between the two.
        const size_t previousLength = segment - 1 - previous;
        const bool previousDotDot = previousLength == 2 && rest[previous] == '.' && rest[previous + 1] == '.';
        // rest[segment - 2] is the last character of the previous segment, so a segment ending in
        // ':' counts as a drive and is kept.
        const bool previousDrive = drive && previousLength > 0 && rest[segment - 2] == ':';
        if (!previousDotDot && !previousDrive) {
          // Remove "previous/.." and the separator after it, if any.
          const size_t end = rest[i] == '/' ? i + 1 : i;
          erase(rest, previous, end - previous);
          removed = true;
          break;
        }
      }
      if (!rest[i]) break;
      previous = segment;
      havePrevious = true;
      segment = i + 1;
    }
  }

  size_t length = std::strlen(rest);
  while (length > 0 && (rest[length - 1] == '/' || rest[length - 1] == '\r' ||
                        std::isspace(static_cast<unsigned char>(rest[length - 1]))))
    rest[--length] = '\0';

  if (!rest[0] && prefix == 0) std::strcpy(path, leadingSlash ? "/" : ".");
  // The cut counts from after the prefix, so a scheme path can hold its prefix plus 127
  // characters, as the tests show.
  if (std::strlen(rest) > QK_PATH_MAX - 1) rest[QK_PATH_MAX - 1] = '\0';
}

// The name starts after the last separator of either kind. Without the extension it is cut at the
// first dot, so "file.tar.gz" gives "file". A path ending in a separator gives an empty name.
void QkPathGetFileName(const char* path, char* out, bool keepExtension) {
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  QkStrLCopy(out, name, QK_PATH_MAX);
  if (!keepExtension)
    if (char* dot = std::strchr(out, '.')) *dot = '\0';
}

// A path with no separator, or only one at its very start, has no directory. Repeated separators
// before the name are trimmed but at least one character is kept, so "dir//file" gives "dir". The
// copy is cut at QK_PATH_MAX - 1.
void QkPathGetDirectory(const char* path, char* out) {
  const char* last = nullptr;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') last = p;
  if (!last || last == path) {
    out[0] = '\0';
    return;
  }
  size_t length = size_t(last - path);
  while (length > 1 && (path[length - 1] == '/' || path[length - 1] == '\\')) --length;
  if (length > QK_PATH_MAX - 1) length = QK_PATH_MAX - 1;
  std::memcpy(out, path, length);
  out[length] = '\0';
}
