// SDL's events as the window messages the platform's window system would
// have sent: what the window procedures of the host understand.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

#include "host/core/thread/os_thread/os_thread_platform.h"
#include "host/core/window/window_messages.h"

struct qvoSdlTranslateContext {
  // The window of an SDL window id, or null for none of ours.
  qvoWindow (*windowOf)(uint32_t sdlWindowId);
  // A window's client size, for size messages SDL sends without one.
  bool (*clientSize)(qvoWindow window, int32_t* width, int32_t* height);
  // The window a request to quit the program closes.
  qvoWindow quitTarget;
};

// One event gives at most this many messages (a text of 31 UTF-16 units).
constexpr int QVO_SDL_MESSAGES_PER_EVENT = 32;

// The messages of one event, in order; their count (0 for events that mean
// nothing to the window procedures).
int qvoSdlTranslateEvent(const SDL_Event& event, const qvoSdlTranslateContext& context, qvoOSMessage* out,
                         int capacity);

// A key's virtual key, set-1 scan code and extended flag.
struct qvoSdlKey {
  uint16_t virtualKey;  // 0 for keys the platform has no virtual key for
  uint8_t scanCode;
  bool extended;
};
qvoSdlKey qvoSdlKeyOf(SDL_Scancode scancode);
