/*
 * Holds the running subsystems as one process-wide bit mask that callers test, read, set or clear
 * by bits.
 */
#include "host/core/system/subsystems.h"

namespace {

uint32_t g_subsystemMask = 0;

}  // namespace

uint32_t qvoSubsystemMask() { return g_subsystemMask; }

bool qvoSubsystemIsActive(uint32_t bits) { return (g_subsystemMask & bits) != 0; }

void qvoSubsystemMarkActive(uint32_t bits, bool active) {
  if (active)
    g_subsystemMask |= bits;
  else
    g_subsystemMask &= ~bits;
}
