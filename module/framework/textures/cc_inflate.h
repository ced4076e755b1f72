// Whole compressed files inflated into one buffer: the ".ccz" wrapper (a
// 16-byte header and one zlib stream) and gzip. Both read the file through
// the file lookup, so drives and mounted archives work.
#pragma once

#include <cstdint>

namespace scene2d {

// The most either helper inflates: what the largest texture the game can
// use needs (64 MB of pixels and its mip levels, under 86 MB) and its
// header. A file that declares or inflates to more is refused with one log
// line before anything of that size is allocated.
constexpr uint32_t kMaxInflatedLength = 88u << 20;

// The inflated length, or -1. The buffer comes from qkcrt::malloc and
// belongs to the caller; on failure it is null. The stream must inflate to
// exactly the length its header gives.
int32_t ccInflateCCZFile(const char* path, unsigned char** out);
// The inflated length, or -1; the buffer as above. Read in growing chunks
// as the gzip reader reads: concatenated members are read one after the
// other, bytes after the last member are ignored and data that is not gzip
// is taken as it is. A truncated or damaged stream gives -1, and so does
// one that inflates to more than kMaxInflatedLength (logged), as soon as
// it does.
int32_t ccInflateGzipFile(const char* path, unsigned char** out);
// The same with a limit of the caller's (at most kMaxInflatedLength).
int32_t ccInflateGzipFileWithin(const char* path, unsigned char** out, uint32_t maxLength);

}  // namespace scene2d
