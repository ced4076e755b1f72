// The subsystem table: its rows started in a fixed order by the boot and
// stopped in another fixed order by the shutdown, the device core first on
// and last off.
#pragma once

#include <cstdint>

#include "host/core/system/subsystems.h"

using qvoSubsystemStartFn = int (*)();
using qvoSubsystemStopFn = int (*)();

struct qvoSubsystemRow {
  const char* name;  // the setting Disable<name> skips the row
  uint32_t bit;
  qvoSubsystemStartFn start;  // 0 success, else failure
  qvoSubsystemStopFn stop;
  bool failureStopsBoot;
};

// The host's rows in start order, and the order they stop in
// (subsystem_table.cpp).
constexpr int QVO_SUBSYSTEM_ROW_COUNT = 23;
extern const qvoSubsystemRow qvoSubsystemRows[QVO_SUBSYSTEM_ROW_COUNT];
extern const uint32_t qvoSubsystemStopOrder[QVO_SUBSYSTEM_ROW_COUNT];

// The rows the boot starts and stops: a copy of qvoSubsystemRows made at
// first use, in which a test may put functions of its own.
qvoSubsystemRow* qvoSubsystemRowsInUse();

int qvoSubsystemsInit(uint32_t mask);       // 0 or 1
int qvoSubsystemsTerminate(uint32_t mask);  // the last stop function's result
