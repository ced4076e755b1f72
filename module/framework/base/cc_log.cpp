#include "module/framework/base/cc_log.h"

#include <cstdarg>

#include "module/engine/qkcrt/qkcrt.h"
#include "module/framework/base/cc_memory.h"

namespace scene2d {
namespace {

constexpr size_t kLogBufferSize = 16385;

}  // namespace

void ccLog(const char* format, ...) {
  // On the heap: the application stack is small enough that 16 KB of it
  // would be a real share.
  auto* text = static_cast<char*>(ccAllocate(kLogBufferSize));
  text[0] = '\0';
  va_list arguments;
  va_start(arguments, format);
  qkcrt::vsnprintf(text, kLogBufferSize, format, arguments);
  va_end(arguments);
  qkcrt::fprintf(qkcrt::stderrStream(), "scene2d debug info [%s]\n", text);
  ccFree(text);
}

}  // namespace scene2d
