/*
 * Returns zero for any call, as a table slot's answer.
 */
#include "host/core/system/not_offered.h"

uintptr_t qvoReturnZero() { return 0; }
