#include "module/engine/util/notice.h"

#include <cstdarg>
#include <cstdio>

#include "module/engine/ext/ext_stubs.h"
#include "module/engine/qkcrt/qkcrt.h"

void QkNotice(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // Probed, not loaded: a host without the extension is no error.
  if (qvoNotice_Probe() && qvoNoticeWrite(line) == 0) return;
  qkcrt::fprintf(qkcrt::stderrStream(), "%s", line);
}
