// The clipboard over SDL: X11 selections under a real display, SDL's own
// store under drivers without a clipboard.
#include <SDL2/SDL.h>

#include "host/devices/services/clipboard/clipboard.h"
#include "host/stand_in/sdl_window/sdl_thread_check.h"

bool qvoClipboardSetText_platform(const char* text) { return QVO_SDL(SDL_SetClipboardText(text)) == 0; }

qvoClipboardRead qvoClipboardGetText_platform(char** out) {
  *out = nullptr;
  if (!QVO_SDL(SDL_HasClipboardText())) return qvoClipboardRead::kEmpty;
  char* text = QVO_SDL(SDL_GetClipboardText());
  if (!text) return qvoClipboardRead::kFailed;
  // SDL answers an empty text when the selection could not be read.
  if (!*text) {
    SDL_free(text);
    return qvoClipboardRead::kEmpty;
  }
  *out = text;
  return qvoClipboardRead::kText;
}

void qvoClipboardFreeText_platform(char* text) { SDL_free(text); }
