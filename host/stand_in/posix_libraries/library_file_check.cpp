/*
 * Checks a 64-bit ELF file's header, program header table and segment extents against the file's
 * size before it is loaded, reading each through readAt and testing each with within. Anything
 * that is not a readable regular 64-bit ELF file gives null and is left to the dynamic loader; an
 * extent past the end gives the static kTruncated string.
 */
#include "host/stand_in/posix_libraries/library_file_check.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr const char* kTruncated = "file is truncated";

bool readAt(int fd, void* out, size_t size, uint64_t offset) {
  auto* bytes = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t got = pread(fd, bytes, size, off_t(offset));
    if (got <= 0) return false;
    bytes += got;
    size -= size_t(got);
    offset += uint64_t(got);
  }
  return true;
}

// offset + size lies within a file of `fileSize` bytes, without overflow.
bool within(uint64_t offset, uint64_t size, uint64_t fileSize) {
  // No sum is formed, so nothing can wrap: offset 2^64-16 with size 64 fails on offset > fileSize,
  // and in a 100-byte file offset 90 with size 20 fails as 20 > 10.
  return offset <= fileSize && size <= fileSize - offset;
}

const char* problemOf(int fd, uint64_t fileSize) {
  unsigned char ident[EI_NIDENT];
  if (fileSize < sizeof ident || !readAt(fd, ident, sizeof ident, 0)) return nullptr;
  if (std::memcmp(ident, ELFMAG, SELFMAG) != 0 || ident[EI_CLASS] != ELFCLASS64) return nullptr;
  Elf64_Ehdr header;
  if (fileSize < sizeof header) return kTruncated;
  if (!readAt(fd, &header, sizeof header, 0)) return kTruncated;
  if (header.e_phentsize != sizeof(Elf64_Phdr)) return nullptr;  // the dynamic loader names this itself
  // e_phnum is 16-bit, so the table's size stays under 4 MB and the product cannot overflow.
  if (!within(header.e_phoff, uint64_t(header.e_phnum) * sizeof(Elf64_Phdr), fileSize)) return kTruncated;
  for (uint16_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr program;
    if (!readAt(fd, &program, sizeof program, header.e_phoff + uint64_t(i) * sizeof program)) return kTruncated;
    if (!within(program.p_offset, program.p_filesz, fileSize)) return kTruncated;
  }
  return nullptr;
}

}  // namespace

const char* qvoLibraryFileProblem(const char* path) {
  if (!path) return nullptr;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;  // the dynamic loader says why it cannot open it
  struct stat info;
  const char* problem =
      fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? problemOf(fd, uint64_t(info.st_size)) : nullptr;
  close(fd);
  return problem;
}
