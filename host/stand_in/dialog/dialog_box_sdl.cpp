// The alert as an SDL message box without a parent window, on the OS thread.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "host/stand_in/dialog/dialog_ext.h"
#include "host/stand_in/sdl_window/sdl_thread_check.h"
#include "host/stand_in/sdl_window/sdl_windows_internal.h"

int32_t qvoDialogBoxShow_platform(const qvoDialogBox& box) {
  if (!qvoSdlVideoUp()) return -1;
  SDL_MessageBoxButtonData buttons[3]{};
  const int count = int(box.buttons.size() < 3 ? box.buttons.size() : 3);
  for (int i = 0; i < count; ++i) {
    buttons[i].buttonid = i;
    buttons[i].text = box.buttons[size_t(i)].c_str();
    buttons[i].flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
  }
  if (count > 1) buttons[count - 1].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  data.title = box.title.c_str();
  data.message = box.message.c_str();
  data.numbuttons = count;
  data.buttons = buttons;
  int pressed = -1;
  if (QVO_SDL(SDL_ShowMessageBox(&data, &pressed)) != 0) return -1;
  // Closing the box is the last button's answer (Cancel: nothing starts).
  return pressed >= 0 && pressed < count ? pressed : count - 1;
}
