// libFuzzer target: attaches the input as an archive and reads every file
// in it, whole and with seeks the input chooses. The host is a few
// functions over memory (files, heap, settings); every other slot answers
// 0, so the decompression service is absent and stream chunks fail cleanly.
// Run by hand:
//   build/bin/dz_fuzz -max_len=4096 [corpus folder]
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "abi/qvo_abi.h"
#include "module/engine/api/api_bind.h"
#include "module/engine/dz/dz.h"
#include "module/engine/dz/dz_archive.h"
#include "module/engine/dz/dz_internal.h"

int gameMain(int, char**) { return 0; }

namespace {

const uint8_t* g_data = nullptr;
size_t g_size = 0;
struct OpenFile {
  bool used;
  size_t position;
};
OpenFile g_files[32];

OpenFile* fileOf(qvoFile file) { return file >= 1000 && file < 1032 && g_files[file - 1000].used ? &g_files[file - 1000] : nullptr; }

// Every name opens the input (the archive and its parts alike).
qvoFile fileOpen(const char*, const char* mode) {
  if (std::strcmp(mode, "rb") != 0) return 0;
  for (int i = 0; i < 32; ++i)
    if (!g_files[i].used) return g_files[i] = {true, 0}, qvoFile(1000 + i);
  return 0;
}
int32_t fileClose(qvoFile file) {
  if (OpenFile* f = fileOf(file)) return f->used = false, 0;
  return 1;
}
int32_t fileRead(void* buffer, int32_t size, int32_t count, qvoFile file) {
  OpenFile* f = fileOf(file);
  if (!f || size <= 0 || count <= 0) return 0;
  const size_t left = f->position < g_size ? g_size - f->position : 0;
  const size_t n = std::min(left / size_t(size), size_t(count));
  std::memcpy(buffer, g_data + f->position, n * size_t(size));
  f->position += n * size_t(size);
  return int32_t(n);
}
int32_t fileGetChar(qvoFile file) {
  uint8_t byte;
  return fileRead(&byte, 1, 1, file) == 1 ? byte : -1;
}
int32_t fileSeek(qvoFile file, int32_t offset, int32_t whence) {
  OpenFile* f = fileOf(file);
  if (!f) return 1;
  const int64_t base = whence == 0 ? 0 : whence == 1 ? int64_t(f->position) : int64_t(g_size);
  if (base + offset < 0) return 1;
  f->position = size_t(base + offset);
  return 0;
}
int32_t fileTell(qvoFile file) {
  OpenFile* f = fileOf(file);
  return f ? int32_t(f->position) : -1;
}
int32_t configGetInt(const char*, const char*, int32_t*) { return 1; }
int32_t configGetString(const char*, const char*, char*) { return 1; }
int32_t addUserFileSys(const qvoFileUserFileSys*) { return 0; }
// Allocations above 64 MiB fail, as a small device's would.
void* mallocBase(size_t size) { return size > (64u << 20) ? nullptr : std::malloc(size ? size : 1); }
void* reallocBase(void* block, size_t size) { return size > (64u << 20) ? nullptr : std::realloc(block, size ? size : 1); }
void freeBase(void* block) { std::free(block); }
uintptr_t answerZero() { return 0; }

const char* const kSlotNames[] = {
#define QVO_API_SLOT(index, name, flags) #name,
#include "abi/qvo_api_slots.inc"
#undef QVO_API_SLOT
};

void bind() {
  static uint32_t hashes[QVO_API_SLOT_COUNT];
  static void* functions[QVO_API_SLOT_COUNT];
  static qvoApiRecord record;
  const std::pair<const char*, void*> fakes[] = {
      {"qvoFileOpen", reinterpret_cast<void*>(fileOpen)},
      {"qvoFileClose", reinterpret_cast<void*>(fileClose)},
      {"qvoFileRead", reinterpret_cast<void*>(fileRead)},
      {"qvoFileGetChar", reinterpret_cast<void*>(fileGetChar)},
      {"qvoFileSeek", reinterpret_cast<void*>(fileSeek)},
      {"qvoFileTell", reinterpret_cast<void*>(fileTell)},
      {"qvoConfigGetInt", reinterpret_cast<void*>(configGetInt)},
      {"qvoConfigGetString", reinterpret_cast<void*>(configGetString)},
      {"qvoFileAddUserFileSys", reinterpret_cast<void*>(addUserFileSys)},
      {"qvoMallocBase", reinterpret_cast<void*>(mallocBase)},
      {"qvoReallocBase", reinterpret_cast<void*>(reallocBase)},
      {"qvoFreeBase", reinterpret_cast<void*>(freeBase)},
  };
  for (int slot = 0; slot < QVO_API_SLOT_COUNT; ++slot) {
    hashes[slot] = qvoHashName(kSlotNames[slot]);
    functions[slot] = reinterpret_cast<void*>(answerZero);
    for (const auto& [name, function] : fakes)
      if (std::strcmp(name, kSlotNames[slot]) == 0) functions[slot] = function;
  }
  record = qvoApiRecord{uint32_t(QVO_API_SLOT_COUNT), nullptr, hashes, functions, nullptr, functions};
  QkBindAPI(&record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool bound = (bind(), true);
  (void)bound;
  g_data = data;
  g_size = size;
  if (QkDzAttach("fuzz.dz") == QK_DZ_OK) {
    CQkDzArchive* archive = QkDzArchiveAt(0);
    std::vector<uint8_t> buffer(1 << 16);
    for (int file = 0; file < archive->FileCount() && file < 64; ++file) {
      std::string path = archive->FileDirectory(file) ? std::string(archive->FileDirectory(file)) + "\\" : "";
      path += archive->FileName(file);
      void* handle = QkDzFsOpen(path.c_str(), "rb");
      if (!handle) continue;
      int32_t seek = int32_t(size > size_t(file) ? data[file] * 97 : 0);
      for (int pass = 0; pass < 3; ++pass) {
        while (QkDzFsRead(buffer.data(), 1, int32_t(buffer.size()), handle) > 0) {
        }
        QkDzFsSeek(handle, seek, pass);
        seek = -seek / 2;
      }
      QkDzFsClose(handle);
    }
  }
  QkDzResetProcessState();
  return 0;
}
