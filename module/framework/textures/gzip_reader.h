// A gzip file held in memory, read in pieces as zlib's gzip file reader
// reads one: members one after another, whatever follows the last member
// ignored, and data that does not start as gzip handed out as it is.
#pragma once

#include <zlib.h>

#include <cstdint>

namespace scene2d {

class GzipReader {
 public:
  // The data must outlive the reader.
  GzipReader(const unsigned char* data, uint32_t size);
  ~GzipReader();
  GzipReader(const GzipReader&) = delete;
  GzipReader& operator=(const GzipReader&) = delete;

  // Up to `want` bytes: fewer only at the end of the data. -1 for a damaged
  // or truncated stream.
  int64_t read(unsigned char* out, uint32_t want);

 private:
  enum class Mode { kLook, kCopy, kInflate, kEnd, kFailed };

  // Decides what the bytes at the read position are.
  void look();

  const unsigned char* data_;
  uint32_t size_;
  uint32_t position_ = 0;
  Mode mode_ = Mode::kLook;
  bool memberRead_ = false;
  bool streamReady_ = false;
  z_stream stream_{};
};

}  // namespace scene2d
