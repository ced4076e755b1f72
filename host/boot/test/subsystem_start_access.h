// The subsystem rows in use, which tests replace to watch the start and
// stop order.
#pragma once

#include "host/boot/subsystem_start.h"

// The rows in use (tests may have replaced some), in start order.
const qvoSubsystemRow* qvoSubsystemTable(int* count);
// Replaces a row's functions to watch the order; null restores it.
void qvoSubsystemOverride(uint32_t bit, qvoSubsystemStartFn start, qvoSubsystemStopFn stop);
void qvoSubsystemRestoreAll();
