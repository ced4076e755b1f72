// The serialiser: raw values to and from one file at a time.
#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/util/util.h"

// A function-local static built on first use; QkSerialiseOpen, QkSerialiseItems and
// QkSerialiseClose below all work on this one instance.
QkSerialiser& QkSerialiser::Shared() {
  static QkSerialiser serialiser;
  return serialiser;
}

// Any direction other than QK_SERIALISE_READ writes, so the tests' direction 0 writes. The host's
// return value is what Items counts as elements moved.
int32_t QkSerialiser::Move(void* buffer, int32_t size, int32_t count) {
  return direction_ == QK_SERIALISE_READ ? qkapi::qvoFileRead(buffer, size, count, file_)
                                         : qkapi::qvoFileWrite(buffer, size, count, file_);
}

bool QkSerialiser::Open(const char* path, int direction) {
  const bool reading = direction == QK_SERIALISE_READ;
  // For a reading mode QkFileOpenSearched turns a missing file away before the host is asked, so a
  // failed read open reaches the report below with no host open call.
  const qvoFile file = QkFileOpenSearched(path, reading ? "rb" : "wb");
  if (!file) {
    char caption[256];
    // Only whether the host has a SysAppCaption setting decides if the assets hint is added.
    const bool captioned = qkapi::qvoConfigGetString("qvo", "SysAppCaption", caption) == 0;
    QkCrtErrorReport("Cannot open file %s for serialising (%s). %s", path, reading ? "read" : "write",
                     captioned ? "Did you include this file in your pzb's \"assets\" block?" : "");
  }
  // The reset below wipes every field, the total and the open count included. The count is saved
  // first and carried over plus one, so a failed open still counts.
  const int openCount = openCount_;
  *this = QkSerialiser{};
  file_ = file;
  direction_ = direction;
  QkStrLCopy(path_, path, sizeof path_);
  openCount_ = openCount + 1;
  return file != 0;
}

void QkSerialiser::Items(void* buffer, int count, int bits, int stride) {
  auto* bytes = static_cast<char*>(buffer);
  int64_t moved = 0;
  if (bits == 8 && stride == 1) {
    moved = Move(bytes, 1, count);
  } else {
    // For example, 31 bits give (31 + 8) / 8 = 4 bytes and 15 bits give 2. So do 8 bits, unless
    // the stride is 1.
    const int size = (bits + 8) / 8;
    if (stride == size) {
      // The host returns elements, which are turned into bytes here.
      moved = int64_t(Move(bytes, size, count)) * size;
    } else {
      // One call per element at i * stride. The offset is 64-bit so that a large count times
      // stride does not overflow int.
      for (int i = 0; i < count; ++i) moved += int64_t(Move(bytes + int64_t(i) * stride, size, 1)) * size;
    }
  }
  // Counts bytes the host reports as moved, not bytes asked for. With no file open the total stays
  // 0.
  total_ += moved;
}

void QkSerialiser::Close() {
  if (file_) qkapi::qvoFileClose(file_);
  file_ = 0;
  // A second Close finds no file and leaves a count already at 0 where it is.
  if (openCount_ > 0) --openCount_;
}

bool QkSerialiseOpen(const char* path, int direction) { return QkSerialiser::Shared().Open(path, direction); }
void QkSerialiseItems(void* buffer, int count, int bits, int stride) {
  QkSerialiser::Shared().Items(buffer, count, bits, stride);
}
void QkSerialiseClose() { QkSerialiser::Shared().Close(); }
