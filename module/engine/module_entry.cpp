// The module's exports: the entry the host calls twice (first to bind the
// API record, then to run the application) and the version bytes it checks.
#include "abi/qvo_abi.h"
#include "module/engine/api/api_bind.h"
#include "module/engine/qkcrt/qkcrt.h"

#define QK_EXPORT __attribute__((visibility("default")))

extern "C" QK_EXPORT const char* _QkAppEntry(const qvoApiRecord* record);

// The version bytes, 4 and 36, next to each other and major first, as the
// host reads them. Two C++ constants would carry no such guarantee.
__asm__(
    "  .section .rodata.qk_app_version,\"a\",@progbits\n"
    "  .globl _QkAppVersionMajor\n"
    "  .type _QkAppVersionMajor, @object\n"
    "  .size _QkAppVersionMajor, 1\n"
    "  .globl _QkAppVersionMinor\n"
    "  .type _QkAppVersionMinor, @object\n"
    "  .size _QkAppVersionMinor, 1\n"
    "_QkAppVersionMajor:\n"
    "  .byte 4\n"
    "_QkAppVersionMinor:\n"
    "  .byte 36\n"
    "  .previous\n");

const char* _QkAppEntry(const qvoApiRecord* record) {
  if (record) return QkBindAPI(record);
  QkAppEntryRun();
  return nullptr;
}
