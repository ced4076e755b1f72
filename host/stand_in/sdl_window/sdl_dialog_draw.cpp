// A dialog's face, drawn with Xlib on the dialog's own X11 window: SDL has
// no text drawing of its own. Without X11 the dialog works unseen.
#include <X11/Xlib.h>

#include "host/core/util/qvo_string.h"
#include "host/core/window/window_platform.h"
#include "host/stand_in/sdl_window/sdl_thread_check.h"
#include "host/stand_in/sdl_window/sdl_windows_internal.h"

namespace {

// Colours of a TrueColor visual, as the X server of a desktop gives.
constexpr unsigned long kFace = 0xECE9D8;
constexpr unsigned long kWhite = 0xFFFFFF;
constexpr unsigned long kBlack = 0x000000;
constexpr unsigned long kShadow = 0x808080;

// The core font draws Latin-1; other characters show as '?'.
void drawText(Display* display, Window window, GC gc, XFontStruct* font, const qvoDialogRect& rect, const char* text,
              bool centred) {
  // Room for 255 characters and the terminator.
  char latin[256];
  int length = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p && length < 255; ++p)
    if ((*p & 0xC0) != 0x80) latin[length++] = *p < 0x80 ? char(*p) : '?';
  latin[length] = '\0';
  int x = rect.x + 3;
  // Centring example: rect.x 10, width 80 and a text 30 pixels wide give x = 10 + 25 = 35. Without
  // a font, the text starts 3 pixels in from the left.
  if (font && centred) x = rect.x + (rect.width - XTextWidth(font, latin, length)) / 2;
  // Fallback metrics are used when the "fixed" font could not be loaded.
  const int ascent = font ? font->ascent : 10;
  const int descent = font ? font->descent : 3;
  // The baseline is placed so that the glyphs sit in the middle of the rect. With y 0, height 20,
  // ascent 10 and descent 3, the baseline is 13 and the glyphs span 3 to 16.
  const int y = rect.y + (rect.height + ascent - descent) / 2;
  QVO_SDL(XDrawString(display, window, gc, x, y, latin, length));
}

void drawButton(Display* display, Window window, GC gc, XFontStruct* font, const qvoDialogRect& rect,
                const char* text) {
  QVO_SDL(XSetForeground(display, gc, kShadow));
  // An outline drawn by XDrawRectangle covers width+1 pixels, so the size is taken down by one to
  // stay inside the rect.
  QVO_SDL(XDrawRectangle(display, window, gc, rect.x, rect.y, unsigned(rect.width - 1), unsigned(rect.height - 1)));
  QVO_SDL(XSetForeground(display, gc, kBlack));
  drawText(display, window, gc, font, rect, text, true);
}

}  // namespace

void qvoWindowDrawDialog_platform(qvoWindow window, const qvoDialogDrawing& drawing) {
  Display* display = qvoSdlXDisplay();
  // Nothing is drawn without an X display, for a window that is no longer live, or for a window
  // that has no X id.
  if (!display || !qvoWindowIsLive_platform(window) || !window->xid) return;
  // The font may be null; drawText then falls back to its own metrics, and the GC keeps its
  // default font.
  XFontStruct* font = QVO_SDL(XLoadQueryFont(display, "fixed"));
  const Window target = window->xid;
  // A GC is made and freed on each call, so nothing is kept between draws.
  GC gc = QVO_SDL(XCreateGC(display, target, 0, nullptr));
  if (font) QVO_SDL(XSetFont(display, gc, font->fid));

  int32_t width = 0, height = 0;
  qvoWindowGetClientSize_platform(window, &width, &height);
  QVO_SDL(XSetForeground(display, gc, kFace));
  // The whole client area is painted in the face colour first, and every later part is drawn over
  // it.
  QVO_SDL(XFillRectangle(display, target, gc, 0, 0, unsigned(width), unsigned(height)));

  const qvoDialogRect& edit = drawing.editRect;
  QVO_SDL(XSetForeground(display, gc, kWhite));
  QVO_SDL(XFillRectangle(display, target, gc, edit.x, edit.y, unsigned(edit.width), unsigned(edit.height)));
  QVO_SDL(XSetForeground(display, gc, kShadow));
  QVO_SDL(XDrawRectangle(display, target, gc, edit.x, edit.y, unsigned(edit.width - 1), unsigned(edit.height - 1)));
  QVO_SDL(XSetForeground(display, gc, kBlack));
  // The edit text is drawn left-aligned inside the white box with its shadow border.
  drawText(display, target, gc, font, edit, drawing.editText, false);
  drawText(display, target, gc, font, drawing.messageRect, drawing.message, false);
  drawButton(display, target, gc, font, drawing.okRect, drawing.okText);
  drawButton(display, target, gc, font, drawing.cancelRect, drawing.cancelText);

  QVO_SDL(XFreeGC(display, gc));
  if (font) QVO_SDL(XFreeFont(display, font));
  // The requests are only buffered until this flush, since no call here waits for a reply from the
  // server.
  QVO_SDL(XFlush(display));
}
