// Reading, writing and positioning open files. One 512-byte buffer serves
// every file: small reads and writes cost one back-end call per 512 bytes,
// larger ones bypass it, and direct files (user file systems, memory files)
// never use it.
#include <algorithm>
#include <climits>
#include <cstring>

#include "host/core/file/api/file_api.h"
#include "host/core/file/api/file_records.h"
#include "host/core/file/drives/file_errors.h"

namespace {

// All records use the one buffer held in g_fileApi; at most one record owns it at a time.
qvoFileSharedBuffer& buffer() { return g_fileApi.buffer; }
bool ownsBuffer(const qvoFileRecord* record) { return buffer().owner == record; }
bool isText(const qvoFileRecord* record) { return (record->flags & QVO_FILE_FLAG_TEXT) != 0; }
bool isDirect(const qvoFileRecord* record) { return (record->flags & QVO_FILE_FLAG_DIRECT) != 0; }

int64_t seekBackEnd(qvoFileRecord* record, int64_t offset, int32_t whence) {
  // The offset goes through intptr_t so a negative value keeps its sign inside the unsigned
  // argument. The result is the back end's new position, or negative on failure; a seek of 0 from
  // the current position therefore reads the position.
  return qvoFileRecordOp(record, QVO_FILE_OP_SEEK, record->handle, uintptr_t(intptr_t(offset)), uintptr_t(whence), -1);
}

int32_t readBackEnd(qvoFileRecord* record, void* destination, int32_t count) {
  // The result is the byte count read; callers treat anything below 1 as nothing read.
  return int32_t(qvoFileRecordOp(record, QVO_FILE_OP_READ, reinterpret_cast<uintptr_t>(destination),
                                 uintptr_t(count), record->handle, 0));
}

int32_t writeBackEnd(qvoFileRecord* record, const void* source, int32_t count) {
  return int32_t(qvoFileRecordOp(record, QVO_FILE_OP_WRITE, reinterpret_cast<uintptr_t>(source), uintptr_t(count),
                                 record->handle, 0));
}

void takeBuffer(qvoFileRecord* record) {
  // Another owner's buffer is written back and its unread read-ahead returned before the claim, so
  // its file stays at its logical position. Claiming a buffer this record already owns changes
  // nothing.
  if (buffer().owner && buffer().owner != record) qvoFileBufferRelease();
  buffer().owner = record;
}

void fillBuffer(qvoFileRecord* record) {
  // This overwrites the data without writing anything back, so callers must first make sure no
  // other owner's dirty bytes remain. On end of file or a failed read the buffer, and its owner,
  // stay as they were.
  const int32_t count = readBackEnd(record, buffer().data, QVO_FILE_BUFFER_SIZE);
  if (count < 1) return;
  buffer().owner = record;
  buffer().cursor = 0;
  buffer().used = buffer().filled = count;
}

// Positions that do not fit the int32 API become -1; for example, 3,000,000,000 gives -1.
int32_t asPosition(int64_t position) { return position >= 0 && position <= INT32_MAX ? int32_t(position) : -1; }

}  // namespace

// ---- the shared buffer ------------------------------------------------------------------

bool qvoFileBufferRelease() {
  qvoFileSharedBuffer& b = buffer();
  qvoFileRecord* owner = b.owner;
  if (!owner) return true;
  b.owner = nullptr;
  bool written = true;
  if (b.dirty) {
    if (!qvoFileRecordReadOnly(owner)) {
      // After a fill the back end stands `filled` bytes past the buffer's first byte; for pure
      // writes `filled` is 0. Seeking back by `filled` and writing `used` bytes puts every byte,
      // modified or not, back where it was read from.
      written = seekBackEnd(owner, -int64_t(b.filled), 1) >= 0 && writeBackEnd(owner, b.data, b.used) == b.used;
    }
    b.dirty = 0;
  }
  // Read-ahead that was not consumed goes back, so that the back end
  // stands at the file's logical position.
  if (b.filled - b.cursor > 0) seekBackEnd(owner, -int64_t(b.filled - b.cursor), 1);
  b.cursor = b.used = b.filled = 0;
  return written;
}

int32_t qvoFileBufferedRead(void* destination, int32_t count, qvoFileRecord* record) {
  auto* out = static_cast<uint8_t*>(destination);
  qvoFileSharedBuffer& b = buffer();
  // Written bytes go to the file before anything is read over them.
  if (b.owner == record && b.dirty) qvoFileBufferRelease();
  // takeBuffer leaves the buffer empty and owned by this record, so the code below goes straight
  // to a refill.
  if (b.owner && b.owner != record) takeBuffer(record);
  int32_t got = 0;
  if (ownsBuffer(record)) {
    const int32_t available = b.used - b.cursor;
    if (available >= count) {
      std::memcpy(out, b.data + b.cursor, size_t(count));
      b.cursor += count;
      return count;
    }
    if (available > 0) {
      std::memcpy(out, b.data + b.cursor, size_t(available));
      got = available;
      // Once the buffered bytes run out, the back end already stands at the logical position, so
      // the buffer can be emptied without a seek.
      b.cursor = b.used = b.filled = 0;
    }
  }
  const int32_t rest = count - got;
  // Only one refill is made, so a short result here means the end of the file. Example: reading 10
  // and then 600 bytes of a 2000-byte file gives 502 buffered bytes plus 98 from a second 512-byte
  // fill.
  if (rest < QVO_FILE_BUFFER_SIZE && !isDirect(record)) {
    fillBuffer(record);
    if (ownsBuffer(record)) {
      const int32_t take = std::min(rest, b.used - b.cursor);
      if (take > 0) {
        std::memcpy(out + got, b.data + b.cursor, size_t(take));
        b.cursor += take;
        got += take;
      }
    }
  } else {
    got += std::max(0, readBackEnd(record, out + got, rest));
  }
  // Any short read marks the record, whichever path served it.
  if (got < count) record->flags |= QVO_FILE_FLAG_EOF;
  return got;
}

int32_t qvoFileBufferedWrite(qvoFileRecord* record, const void* source, int32_t count) {
  // This marks the record for a back-end flush later, even when the bytes only reach the buffer.
  record->written = 1;
  qvoFileSharedBuffer& b = buffer();
  if (count > QVO_FILE_BUFFER_SIZE || isDirect(record)) {
    // Buffered bytes of this record go out first, so the direct write lands after them at the
    // logical position.
    if (ownsBuffer(record)) qvoFileBufferRelease();
    if (qvoFileRecordReadOnly(record)) return 0;
    return writeBackEnd(record, source, count);
  }
  takeBuffer(record);
  // Example: cursor 500 and count 20. The 500 bytes are written out and the write starts again at
  // offset 0 of the buffer, still owned by this record.
  if (b.cursor + count > QVO_FILE_BUFFER_SIZE) {
    qvoFileBufferRelease();
    b.owner = record;
  }
  // A write after a read lands in place over the read-ahead; `used` keeps covering the rest of the
  // read-ahead, so the write-back writes it unchanged.
  std::memcpy(b.data + b.cursor, source, size_t(count));
  b.dirty = 1;
  b.cursor += count;
  b.used = std::max(b.used, b.cursor);
  return count;
}

// ---- positions ----------------------------------------------------------------------------

bool qvoFileFlushRecord(qvoFileRecord* record) {
  // Only this record's buffered bytes are written out; another owner's buffer is left alone.
  const bool written = !ownsBuffer(record) || qvoFileBufferRelease();
  if (!record->written) return written;
  const bool flushed = qvoFileRecordOp(record, QVO_FILE_OP_FLUSH, record->handle, 0, 0, 0) == 0;
  // `written` stays set after a failed flush, so the next flush tries the back end again.
  if (flushed) record->written = 0;
  return written && flushed;
}

int64_t qvoFileTellRecord(qvoFileRecord* record) {
  int64_t position = seekBackEnd(record, 0, 1);
  if (position < 0) return -1;
  // Unread read-ahead is not the file's yet; unwritten data is.
  if (ownsBuffer(record)) position -= buffer().filled - buffer().cursor;
  return position;
}

int qvoFileSeekRecord(qvoFileRecord* record, int32_t offset, int32_t whence) {
  if (whence < 0 || whence > 2) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  // Only negative offsets are checked here; a target past the end is left to the back end. With
  // whence 0 the base stays 0, so any negative offset fails. A failed tell gives a base of -1 and
  // is refused as well.
  if (offset < 0) {
    int64_t base = 0;
    {
      // The tell and size queries here must not record errors of their own; only the message below
      // is recorded.
      qvoErrorSuspendScope quiet;
      if (whence == 1) base = qvoFileTellRecord(record);
      if (whence == 2) base = qvoFileSizeRecord(record);
    }
    // Example: -2001 from the end of a 2000-byte file gives -1, reported as "(-2001 2 2000)".
    if (base + offset < 0) {
      qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_FAILURE,
                     "Attempt to seek before beginning of file (%d %d %d)", offset, whence, int32_t(base));
      return 1;
    }
  }
  // The buffer must be handed back before the back-end seek; otherwise a relative seek would count
  // from the end of the read-ahead, and buffered writes would land at the new position.
  if (ownsBuffer(record)) qvoFileBufferRelease();
  // A byte pushed back by the text reader belongs to the old position.
  if (isText(record)) record->pushedBack = -1;
  if (seekBackEnd(record, offset, whence) < 0) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_DEVICE, QVO_SEVERITY_FAILURE, nullptr);
    return 1;
  }
  return 0;
}

int64_t qvoFileSizeRecord(qvoFileRecord* record) {
  int64_t size = -1;
  {
    qvoErrorSuspendScope quiet;
    const int64_t position = qvoFileTellRecord(record);
    // The position must fit int32 because it is restored through the int32 seek. Seeking to the
    // end also releases the buffer.
    if (position >= 0 && position <= INT32_MAX && qvoFileSeekRecord(record, 0, 2) == 0) {
      size = qvoFileTellRecord(record);
      if (qvoFileSeekRecord(record, int32_t(position), 0) != 0) size = -1;
    }
  }
  if (size < 0) qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_DEVICE, QVO_SEVERITY_FAILURE, nullptr);
  return size;
}

bool qvoFileReportEOF(qvoFileRecord* record) {
  const bool atEnd =
      (record->flags & QVO_FILE_FLAG_EOF) && (!ownsBuffer(record) || buffer().used == buffer().filled);
  if (atEnd) qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_EOF, QVO_SEVERITY_EXPECTED, nullptr);
  return atEnd;
}

// CR LF reads as LF; a CR at the very end of the file is dropped.
int32_t qvoFileGetCharText(qvoFileRecord* record) {
  int32_t c = record->pushedBack;
  record->pushedBack = -1;
  uint8_t byte = 0;
  if (c == -1) {
    if (qvoFileBufferedRead(&byte, 1, record) != 1) return -1;
    c = byte;
  }
  if (c != '\r') return c;
  if (qvoFileBufferedRead(&byte, 1, record) != 1) return -1;
  if (byte == '\n') return '\n';
  // A byte that follows a lone CR is pushed back and read by the next call. Because the
  // pushed-back byte passes the CR test again, "a\r\rb" reads as a, CR, CR, b.
  record->pushedBack = byte;
  return '\r';
}

// ---- API ------------------------------------------------------------------------------------

int32_t qvoFileRead(void* destination, int32_t elementSize, int32_t count, qvoFile file) {
  // A bad descriptor makes the lookup return null, and the lookup records the PARAM error that the
  // descriptor tests expect.
  qvoFileRecord* record = qvoFileRecordOf(file);
  if (!record) return 0;
  if (!destination) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_CALLER, "Null pointer");
    return 0;
  }
  if (elementSize <= 0 || count <= 0) return 0;
  // The size is computed in 64 bits and clamped; for example, elementSize 2 and count 4 ask for 8
  // bytes.
  const int32_t wanted = int32_t(std::min<int64_t>(int64_t(elementSize) * count, INT32_MAX));
  auto* out = static_cast<uint8_t*>(destination);
  int32_t got = 0;
  if (isText(record)) {
    while (got < wanted) {
      const int32_t c = qvoFileGetCharText(record);
      if (c == -1) break;
      out[got++] = uint8_t(c);
    }
  } else if (isDirect(record)) {
    got = std::max(0, readBackEnd(record, out, wanted));
  } else {
    got = qvoFileBufferedRead(out, wanted, record);
  }
  if (got < wanted) {
    record->flags |= QVO_FILE_FLAG_EOF;
    qvoFileReportEOF(record);
  }
  // Bytes of a partial last element are consumed but not counted; 3 bytes read with elementSize 2
  // return 1.
  return got / elementSize;
}

int32_t qvoFileGetChar(qvoFile file) {
  qvoFileRecord* record = qvoFileRecordOf(file);
  if (!record) return -1;
  if (isText(record)) {
    const int32_t c = qvoFileGetCharText(record);
    if (c == -1) qvoFileReportEOF(record);
    return c;
  }
  uint8_t byte = 0;
  if (qvoFileBufferedRead(&byte, 1, record) != 1) {
    qvoFileReportEOF(record);
    return -1;
  }
  return byte;
}

char* qvoFileReadString(char* destination, int32_t maxLength, qvoFile file) {
  qvoFileRecord* record = qvoFileRecordOf(file);
  if (!record) return nullptr;
  if (!destination) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_CALLER, "Null string pointer.");
    return nullptr;
  }
  if (maxLength <= 0) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_FAILURE, "maxLen is 0");
    return nullptr;
  }
  // Line ends are kept as they are, even in text mode.
  int32_t stored = 0;
  // One byte is always kept for the terminator, so maxLength 4 stores at most 3 bytes per call.
  while (stored < maxLength - 1) {
    uint8_t byte = 0;
    // Bytes come straight through the buffer, so the text-mode CR folding and any pushed-back byte
    // are bypassed.
    if (qvoFileBufferedRead(&byte, 1, record) != 1) break;
    destination[stored++] = char(byte);
    if (byte == '\n') break;
  }
  // When nothing was read, the destination is left untouched. With maxLength 1 the loop never
  // runs, and an empty string is returned without reading.
  if (stored == 0 && maxLength > 1) return nullptr;
  destination[stored] = '\0';
  return destination;
}

int32_t qvoFileWrite(const void* source, int32_t elementSize, int32_t count, qvoFile file) {
  qvoFileRecord* record = qvoFileRecordOf(file);
  if (!record) return 0;
  if (!source) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_PARAM, QVO_SEVERITY_FAILURE, "Null data buffer pointer.");
    return 0;
  }
  if (elementSize <= 0 || count <= 0) return 0;
  if (isText(record)) record->pushedBack = -1;
  if (qvoFileRecordReadOnly(record)) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_UNSUPPORTED, QVO_SEVERITY_FAILURE, nullptr);
    return 0;
  }
  // The size is computed in 64 bits; a product above INT32_MAX is refused with the DATA error and
  // not truncated.
  const int64_t bytes = int64_t(elementSize) * count;
  // A short write from the back end, such as a memory file that cannot hold all the bytes, counts
  // as a failure and returns 0 and not a partial count.
  if (bytes <= INT32_MAX && qvoFileBufferedWrite(record, source, int32_t(bytes)) == bytes) return count;
  qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_DATA, QVO_SEVERITY_CALLER, "Could not write %d bytes to file p=%p",
                 int32_t(std::min<int64_t>(bytes, INT32_MAX)), static_cast<void*>(record));
  return 0;
}

int32_t qvoFilePutChar(int32_t character, qvoFile file) {
  qvoFileRecord* record = qvoFileRecordOf(file);
  if (!record) return -1;
  if (qvoFileRecordReadOnly(record)) {
    qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_UNSUPPORTED, QVO_SEVERITY_FAILURE, nullptr);
    return -1;
  }
  // Only the low 8 bits are written: 0x141 writes and returns 0x41.
  const uint8_t byte = uint8_t(character);
  if (qvoFileBufferedWrite(record, &byte, 1) == 1) return byte;
  qvoErrorRecord(QVO_DEVICE_FILE, QVO_FILE_ERR_DATA, QVO_SEVERITY_FAILURE, nullptr);
  return -1;
}

int32_t qvoFileSeek(qvoFile file, int32_t offset, int32_t whence) {
  qvoFileRecord* record = qvoFileRecordOf(file);
  if (!record) return 1;
  if (qvoFileSeekRecord(record, offset, whence) != 0) return 1;
  // The end flag is cleared only when the seek succeeded.
  record->flags &= ~QVO_FILE_FLAG_EOF;
  return 0;
}

int32_t qvoFileTell(qvoFile file) {
  qvoFileRecord* record = qvoFileRecordOf(file);
  return record ? asPosition(qvoFileTellRecord(record)) : -1;
}

uint8_t qvoFileEOF(qvoFile file) {
  qvoFileRecord* record = qvoFileRecordOf(file);
  if (!record) return 1;
  // Unread buffered bytes mean the reader is not at the end, whatever the flag says.
  if (ownsBuffer(record) && buffer().cursor != buffer().used) return 0;
  return (record->flags & QVO_FILE_FLAG_EOF) ? 1 : 0;
}

int32_t qvoFileFlush(qvoFile file) {
  qvoFileRecord* record = qvoFileRecordOf(file);
  if (!record) return 1;
  // A failed write-back or sync is reported: a caller that replaces a file
  // with this one must not take it for safely written.
  return qvoFileFlushRecord(record) ? 0 : 1;
}

int32_t qvoFileGetSize(qvoFile file) {
  qvoFileRecord* record = qvoFileRecordOf(file);
  return record ? asPosition(qvoFileSizeRecord(record)) : -1;
}
