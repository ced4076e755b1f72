/*
 * Registers the notice extension with a single function, qvoNoticeTell, which passes text on to
 * the debug notice output.
 */
#include "host/core/debug/notice_ext.h"

#include "host/core/ext/ext_kit.h"
#include "host/core/trace/debug_output.h"

namespace {

const qvoExtFunction kNoticeFunctions[QVO_NOTICE_FUNCTION_COUNT] = {qvoExtEntry(qvoNoticeTell)};
const uint32_t kNoticeFlags[QVO_NOTICE_FUNCTION_COUNT] = {};

}  // namespace

const qvoExtBuiltin qvoNoticeExtension = {QVO_NOTICE_EXT_NAME, nullptr, kNoticeFunctions, sizeof kNoticeFunctions,
                                          kNoticeFlags,        nullptr, nullptr,          0};

int32_t qvoNoticeTell(const char* text) {
  // A null text is refused with 1 and nothing is written.
  if (!text) return 1;
  qvoDebugNotice(text);
  return 0;
}
