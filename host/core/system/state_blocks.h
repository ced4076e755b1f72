// Every subsystem keeps its process-wide variables in one block identified
// by a number 0-31. Init zeroes the block once; release zeroes it again, so
// the next start after a re-boot begins from zeros.
#pragma once

#include <cstddef>
#include <cstdint>

enum qvoStateBlockId : int {
  QVO_STATE_BLOCK_LOADER = 1,
  QVO_STATE_BLOCK_LOADER_HEAP = 2,
  QVO_STATE_BLOCK_CALLBACKS = 3,
  QVO_STATE_BLOCK_DEVICE = 4,  // device core and error state
  QVO_STATE_BLOCK_KEYBOARD = 5,
  QVO_STATE_BLOCK_AUDIO = 6,
  QVO_STATE_BLOCK_SURFACE = 9,
  QVO_STATE_BLOCK_GL = 10,
  QVO_STATE_BLOCK_VIBRA = 11,
  QVO_STATE_BLOCK_SOUND = 12,
  QVO_STATE_BLOCK_FILE = 13,
  QVO_STATE_BLOCK_CONFIG = 14,
  QVO_STATE_BLOCK_DEBUG = 15,
  QVO_STATE_BLOCK_SOCKET = 17,
  QVO_STATE_BLOCK_VIDEO = 18,
  QVO_STATE_BLOCK_TIMER = 20,
  QVO_STATE_BLOCK_COMPRESSION = 21,
  QVO_STATE_BLOCK_FIBRE = 23,
  QVO_STATE_BLOCK_CRYPTO = 24,
  QVO_STATE_BLOCK_EXT_REGISTRY = 25,
  QVO_STATE_BLOCK_POINTER = 26,
  QVO_STATE_BLOCK_ACCELEROMETER = 27,
  QVO_STATE_BLOCK_THREAD_CORE = 30,
};

// Zeroes the block and sets bit `id`, unless the bit is set already.
void qvoStateBlockInit(int id, void* block, size_t size);
// Clears bit `id` and zeroes the block.
void qvoStateBlockRelease(int id, void* block, size_t size);
void qvoStateBlockResetAll();
uint32_t qvoStateBlockMask();
