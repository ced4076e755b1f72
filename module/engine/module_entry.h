// The module's exports, for tests that drive the entry directly.
#pragma once

#include "abi/qvo_abi.h"

extern "C" {
const char* _QkAppEntry(const qvoApiRecord* record);
extern const unsigned char _QkAppVersionMajor;
extern const unsigned char _QkAppVersionMinor;
}
