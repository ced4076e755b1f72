// A buffer swap presents at most once a display refresh, as EGL's swap
// interval asks (1 refresh a swap unless the game sets another). Most
// libraries keep that themselves: the picture is shown at the vertical
// blank and the swap returns then. A software rasteriser instead copies
// each frame to the window the moment it is swapped, so there the host
// keeps the refresh in the library's place: the copy starts just early
// enough for the server to have taken the picture in by the refresh, and
// the swap returns at the refresh, so frames reach the screen at the
// display's steady rate instead of whenever each frame's work happens to
// end.
#pragma once

#include <cstdint>

// The refreshes of a display as a grid of moments, from the last swap that
// presented at once, and when the library's copy starts so that it ends at
// a refresh; times in ns on a steady clock.
class qvoSwapPacer {
 public:
  explicit qvoSwapPacer(int64_t refreshNs) : refreshNs_(refreshNs > 0 ? refreshNs : 1) {}

  // Refreshes a swap waits for; 0 presents at once and drops the grid.
  void setInterval(int32_t refreshes);
  int32_t interval() const { return interval_; }

  struct Present {
    int64_t copyAt;     // when the copy starts
    int64_t refreshAt;  // the refresh it ends at; -1: presented at once
  };
  // For a swap asked for at `now`: the copy ends at the refresh `interval`
  // refreshes after the last one. A frame too late for that presents at
  // once, a little late rather than a whole refresh later, and the refreshes
  // go on from there: a display that does not wait for a vertical blank has
  // no beat of its own to keep, and the frames after a late one get their
  // whole time. The first swap presents at once.
  Present plan(int64_t now);

  // After the library's copy of a swap planned by `plan`: the copy's length
  // (the next copies start nearly the longest of the recent ones, with a
  // margin, ahead of their refresh; at most half a refresh ahead) and, for
  // one presented at once, where the refreshes go on from.
  void copied(const Present& planned, int64_t start, int64_t end);

 private:
  static constexpr int kCopiesKept = 256;
  int64_t refreshNs_;
  int32_t interval_ = 1;
  bool anchored_ = false;  // by a swap presented at once
  int64_t lastRefresh_ = 0;
  int64_t copies_[kCopiesKept] = {};
  int copiesSeen_ = 0;
  int64_t lead_ = 0;
};

// The interval the game asked for with eglSwapInterval (negative counts as
// 0, as EGL clamps it).
void qvoGLSetSwapInterval(int32_t refreshes);
// A context of the game's was made current (or none, with false): whether
// the host paces is decided again at the next swap, from its renderer.
void qvoGLSwapPacingOnMakeCurrent(bool withContext);
// The game's window surface: only its swaps reach the display (a pbuffer's
// swap shows nothing and waits for nothing).
void qvoGLSwapPacingOnWindowSurface(void* surface);
// EGL terminated: the interval is EGL's default again.
void qvoGLSwapPacingReset();

// eglSwapBuffers runs the library's swap between these two. Where the
// library presents at once, the first finishes the frame's drawing and
// waits until the copy should start, the second until the refresh; the
// waits release the API lock. The grid has the display's refresh rate
// (60 Hz when the display does not say). Elsewhere both return at once.
struct qvoSwapPace {
  bool paced;
  qvoSwapPacer::Present planned;
  int64_t copyStart;  // ns
};
qvoSwapPace qvoGLSwapPaceBegin(void* surface);
void qvoGLSwapPaceEnd(const qvoSwapPace& pace);

// Mesa's software rasterisers ("llvmpipe", "softpipe", the classic
// "Software Rasterizer") present at once.
bool qvoGLRendererPresentsAtOnce(const char* renderer);
