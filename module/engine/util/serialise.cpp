// The serialiser: raw values to and from one file at a time.
#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/util/util.h"

namespace {

struct SerialiseState {
  qvoFile file;
  int direction;
  char path[QK_PATH_MAX];
  int openCount;
  int64_t total;
};

SerialiseState g_state;

int32_t move(void* buffer, int32_t size, int32_t count) {
  return g_state.direction == QK_SERIALISE_READ ? qkapi::qvoFileRead(buffer, size, count, g_state.file)
                                                : qkapi::qvoFileWrite(buffer, size, count, g_state.file);
}

}  // namespace

bool QkSerialiseOpen(const char* path, int direction) {
  const bool reading = direction == QK_SERIALISE_READ;
  const qvoFile file = QkFileOpenSearched(path, reading ? "rb" : "wb");
  if (!file) {
    char caption[256];
    const bool captioned = qkapi::qvoConfigGetString("qvo", "SysAppCaption", caption) == 0;
    QkCrtErrorReport("Cannot open file %s for serialising (%s). %s", path, reading ? "read" : "write",
                     captioned ? "Did you include this file in your pzb's \"assets\" block?" : "");
  }
  const int openCount = g_state.openCount;
  g_state = SerialiseState{};
  g_state.file = file;
  g_state.direction = direction;
  QkStrLCopy(g_state.path, path, sizeof g_state.path);
  g_state.openCount = openCount + 1;
  return file != 0;
}

void QkSerialiseItems(void* buffer, int count, int bits, int stride) {
  auto* bytes = static_cast<char*>(buffer);
  int64_t moved = 0;
  if (bits == 8 && stride == 1) {
    moved = move(bytes, 1, count);
  } else {
    const int size = (bits + 8) / 8;
    if (stride == size) {
      moved = int64_t(move(bytes, size, count)) * size;
    } else {
      for (int i = 0; i < count; ++i) moved += int64_t(move(bytes + int64_t(i) * stride, size, 1)) * size;
    }
  }
  g_state.total += moved;
}

void QkSerialiseClose() {
  if (g_state.file) qkapi::qvoFileClose(g_state.file);
  g_state.file = 0;
  if (g_state.openCount > 0) --g_state.openCount;
}

int64_t QkSerialiseTotal() { return g_state.total; }
