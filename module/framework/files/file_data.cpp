/*
 * Moves and frees a FileData's host block. A move leaves the source null and zero-sized, so
 * exactly one owner returns the block to qvoFreeBase.
 */
#include "module/framework/files/file_data.h"

#include <utility>

#include "module/engine/api/api_stubs.h"

namespace scene2d {

FileData::FileData(FileData&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}

FileData& FileData::operator=(FileData&& other) noexcept {
  if (this != &other) {
    // A self-move is skipped, so a block is never freed while it is still held.
    if (bytes_) qkapi::qvoFreeBase(bytes_);
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

FileData::~FileData() {
  if (bytes_) qkapi::qvoFreeBase(bytes_);
}

}  // namespace scene2d
