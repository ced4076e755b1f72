/*
 * Tracks which state blocks are initialised in one 32-bit mask, one bit per id. Init zeroes a
 * block only while its bit is clear, and release clears the bit and zeroes the block.
 */
#include "host/core/system/state_blocks.h"

#include <cstring>

namespace {
uint32_t g_stateBlockMask = 0;

bool validId(int id) { return id >= 0 && id < 32; }
}  // namespace

void qvoStateBlockInit(int id, void* block, size_t size) {
  // Ids outside 0-31 are rejected before they could shift past the mask's 32 bits.
  if (!validId(id) || (g_stateBlockMask & (1u << id))) return;
  if (block) std::memset(block, 0, size);
  g_stateBlockMask |= 1u << id;
}

void qvoStateBlockRelease(int id, void* block, size_t size) {
  if (!validId(id)) return;
  g_stateBlockMask &= ~(1u << id);
  if (block) std::memset(block, 0, size);
}

// Only the mask is cleared, and the blocks keep their contents.
void qvoStateBlockResetAll() { g_stateBlockMask = 0; }

uint32_t qvoStateBlockMask() { return g_stateBlockMask; }
