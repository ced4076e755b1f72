// The OS's random source: getrandom, and the device where it is missing.
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "host/devices/services/crypto/crypto_platform.h"

namespace {

bool readFully(int fd, uint8_t* out, size_t size) {
  while (size > 0) {
    const ssize_t got = read(fd, out, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    size -= size_t(got);
  }
  return true;
}

}  // namespace

bool qvoCryptoRandom_platform(void* out, size_t size) {
  auto* bytes = static_cast<uint8_t*>(out);
  size_t left = size;
  while (left > 0) {
    const ssize_t got = getrandom(bytes, left, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes += got;
    left -= size_t(got);
  }
  if (left == 0) return true;
  // Kernels without getrandom still have the device.
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = readFully(fd, bytes, left);
  close(fd);
  return ok;
}
