// The subsystems that run: one bit per subsystem, set while it runs. The
// start-up layer (host/boot/subsystem_start.h) starts them in a fixed order
// and stops them in another.
#pragma once

#include <cstdint>

enum qvoSubsystemBit : uint32_t {
  QVO_SUBSYSTEM_VIDEO = 0x1,
  QVO_SUBSYSTEM_SOUND = 0x2,
  QVO_SUBSYSTEM_AUDIO = 0x4,
  QVO_SUBSYSTEM_THREAD_CORE = 0x8,
  QVO_SUBSYSTEM_POINTER = 0x10,
  QVO_SUBSYSTEM_KEYBOARD = 0x20,
  QVO_SUBSYSTEM_SURFACE = 0x40,
  QVO_SUBSYSTEM_VIBRA = 0x80,
  QVO_SUBSYSTEM_TIMER = 0x100,
  QVO_SUBSYSTEM_SECURE_STORAGE = 0x200,
  QVO_SUBSYSTEM_DEBUG = 0x2000,
  QVO_SUBSYSTEM_FILE = 0x4000,
  QVO_SUBSYSTEM_CONFIG = 0x10000,
  QVO_SUBSYSTEM_MEMORY = 0x20000,
  QVO_SUBSYSTEM_SOCKET = 0x40000,
  QVO_SUBSYSTEM_GL = 0x80000,
  QVO_SUBSYSTEM_ERROR = 0x100000,
  QVO_SUBSYSTEM_COMPRESSION = 0x200000,
  QVO_SUBSYSTEM_CALLBACKS = 0x1000000,
  QVO_SUBSYSTEM_FIBRE = 0x2000000,
  QVO_SUBSYSTEM_CRYPTO = 0x4000000,
  QVO_SUBSYSTEM_EXT = 0x8000000,
  QVO_SUBSYSTEM_DEVICE_CORE = 0x10000000,
  QVO_SUBSYSTEM_ACCELEROMETER = 0x20000000,
};

// The boot's two groups: File, Debug, Fibre, ThreadCore, Surface, Ext,
// Config, Timer and Compression first; then everything but Memory, which
// the loader starts for each executable just before it runs.
constexpr uint32_t QVO_SUBSYSTEMS_FIRST_GROUP = 0x0A216148;
constexpr uint32_t QVO_SUBSYSTEMS_SECOND_GROUP = 0xFFFDFFFF;
constexpr uint32_t QVO_SUBSYSTEMS_ALL = 0xFFFFFFFF;

bool qvoSubsystemIsActive(uint32_t bits);  // any of the bits running
uint32_t qvoSubsystemMask();
// For the start and stop of the subsystems: the bits run from now on, or
// no longer.
void qvoSubsystemMarkActive(uint32_t bits, bool active);
