#include "module/framework/textures/gzip_reader.h"

#include <algorithm>
#include <cstring>

namespace scene2d {
namespace {

// zlib's window bits plus 16: a gzip header and trailer around the stream.
constexpr int kGzipWindowBits = 16 + MAX_WBITS;

}  // namespace

GzipReader::GzipReader(const unsigned char* data, uint32_t size) : data_(data), size_(size) {}

GzipReader::~GzipReader() {
  if (streamReady_) inflateEnd(&stream_);
}

void GzipReader::look() {
  const uint32_t left = size_ - position_;
  if (left == 0) {
    mode_ = Mode::kEnd;
  } else if (left >= 2 && data_[position_] == 0x1F && data_[position_ + 1] == 0x8B) {
    if (!streamReady_) {
      streamReady_ = inflateInit2(&stream_, kGzipWindowBits) == Z_OK;
      mode_ = streamReady_ ? Mode::kInflate : Mode::kFailed;
    } else {
      mode_ = inflateReset(&stream_) == Z_OK ? Mode::kInflate : Mode::kFailed;
    }
  } else {
    // Data that is not gzip at all is read as it is; bytes after a member
    // that start no new member are trailing garbage and end the file.
    mode_ = memberRead_ ? Mode::kEnd : Mode::kCopy;
  }
}

int64_t GzipReader::read(unsigned char* out, uint32_t want) {
  uint32_t got = 0;
  while (got < want) {
    switch (mode_) {
      case Mode::kLook: look(); break;
      case Mode::kCopy: {
        const uint32_t count = std::min(want - got, size_ - position_);
        std::memcpy(out + got, data_ + position_, count);
        got += count;
        position_ += count;
        if (position_ == size_) mode_ = Mode::kEnd;
        break;
      }
      case Mode::kInflate: {
        stream_.next_in = const_cast<unsigned char*>(data_ + position_);
        stream_.avail_in = size_ - position_;
        stream_.next_out = out + got;
        stream_.avail_out = want - got;
        const int result = inflate(&stream_, Z_NO_FLUSH);
        got = want - stream_.avail_out;
        position_ = size_ - stream_.avail_in;
        if (result == Z_STREAM_END) {
          memberRead_ = true;
          mode_ = Mode::kLook;
        } else if (result != Z_OK || (stream_.avail_in == 0 && stream_.avail_out != 0)) {
          // A damaged stream, or one that stops before its end.
          mode_ = Mode::kFailed;
        }
        break;
      }
      case Mode::kEnd: return got;
      case Mode::kFailed: return -1;
    }
  }
  return got;
}

}  // namespace scene2d
