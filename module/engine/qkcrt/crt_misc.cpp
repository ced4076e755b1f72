// Time from the host's clock, single-precision maths over the double
// functions, the per-thread random numbers, errno and thin forwarders.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "module/engine/api/api_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"

namespace {

thread_local int t_errno = 0;
// The C library's generator, one state per thread.
thread_local uint32_t t_randomState = 1;

}  // namespace

namespace qkcrt {

int& errnoRef() { return t_errno; }

int64_t time(int64_t* seconds) {
  const int64_t now = qkapi::qvoTimerGetUTC() / 1000;
  if (seconds) *seconds = now;
  return now;
}

int gettimeofday(struct timeval* value, struct timezone* zone) {
  const int64_t ms = qkapi::qvoTimerGetUTC();
  if (value) {
    value->tv_sec = int32_t(ms / 1000);
    value->tv_usec = int32_t((ms % 1000) * 1000);
  }
  if (zone) std::memset(zone, 0, sizeof *zone);
  return 0;
}

int rand() {
  t_randomState = t_randomState * 214013u + 2531011u;
  return int((t_randomState >> 16) & 0x7FFF);
}

void srand(unsigned seed) { t_randomState = seed; }

float acosf(float x) { return float(std::acos(double(x))); }
float cosf(float x) { return float(std::cos(double(x))); }
float sinf(float x) { return float(std::sin(double(x))); }
float tanf(float x) { return float(std::tan(double(x))); }
float sqrtf(float x) { return float(std::sqrt(double(x))); }
float fabsf(float x) { return float(std::fabs(double(x))); }
float fmodf(float x, float y) { return float(std::fmod(double(x), double(y))); }
float powf(float x, float y) { return float(std::pow(double(x), double(y))); }

int vsnprintf(char* buffer, size_t size, const char* format, va_list arguments) {
  return std::vsnprintf(buffer, size, format, arguments);
}

int snprintf(char* buffer, size_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = std::vsnprintf(buffer, size, format, arguments);
  va_end(arguments);
  return result;
}

int stricmp(const char* a, const char* b) { return ::strcasecmp(a, b); }

void* memcpy(void* destination, const void* source, size_t size) { return std::memcpy(destination, source, size); }

// No handler can be registered for the interrupt signal, so raising it
// does nothing; every other signal is refused.
int raise(int signal) { return signal == 2 ? 0 : -1; }

}  // namespace qkcrt

// As C writes floor(x + 0.5): the sum in double precision.
float QkRoundHalfUp(float x) { return float(std::floor(double(x) + 0.5)); }

int QkMemClear(void* buffer, size_t size) {
  std::memset(buffer, 0, size);
  return 0;
}
