// A whole file read into memory: the bytes come from the host's base heap
// and go back to it when the owner goes. Not terminated by a zero byte.
#pragma once

#include <cstdint>

namespace scene2d {

class FileData {
 public:
  FileData() = default;
  // Takes a block of qvoMallocBase.
  FileData(unsigned char* bytes, uint32_t size) : bytes_(bytes), size_(size) {}
  FileData(FileData&& other) noexcept;
  FileData& operator=(FileData&& other) noexcept;
  FileData(const FileData&) = delete;
  FileData& operator=(const FileData&) = delete;
  ~FileData();

  unsigned char* data() const { return bytes_; }
  uint32_t size() const { return size_; }
  // False for a file that could not be read; an empty file is read.
  explicit operator bool() const { return bytes_ != nullptr; }

 private:
  unsigned char* bytes_ = nullptr;
  uint32_t size_ = 0;
};

}  // namespace scene2d
