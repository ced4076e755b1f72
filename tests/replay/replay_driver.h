// The frame-pacing driver of the test builds of the game that the host
// runs whole: every frame has exactly the same length (the game's clock
// reads frame x 1000 / 60 ms, nothing sleeps unless the frames are paced),
// input comes from a script, and what the game asks of the sound device is
// recorded per frame.
// A script has one event a line ('#' starts a comment):
//   <frame> key <host key code>      a press and release of a key
//   <frame> click <x> <y>           a press and release of the mouse's left
//                                   button at window point (x, y), y down
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "module/engine/api/api_bind.h"
#include "module/framework/base/cc_array.h"
#include "module/framework/nodes/cc_scene.h"

class AppDelegate;

namespace replay {

struct ScriptEvent {
  int64_t frame;
  bool click;
  int32_t a, b;  // key code; or x, y
};

// Binds the API slot to `replacement`; the function bound before.
template <class Function>
Function rebindSlot(int slot, Function replacement) {
  QkApiEntry& entry = QkApiEntryOf(slot);
  auto* before = reinterpret_cast<Function>(entry.function);
  entry.function = reinterpret_cast<void*>(replacement);
  return before;
}

// Binds the host's UTC and millisecond timers to the frame clock and
// records the effects, the music and the milestone pictures.
void bindServices();

// The game's own launch through its application delegate, then the C
// random generator seeded with 1.
AppDelegate* launchGame();
// The game's own exit at any frame, as its quit dialog ends it: the
// director ends on a pass of the loop (the scenes exited and cleaned up,
// the caches and the view released), then the delegate goes (the last
// saves land, the Steam extension stops).
void endGame(AppDelegate* delegate);

// The frame the clock reads; the first is 1.
void setFrame(int64_t frame);
int64_t frame();

// A new frame's records: no effects and no music yet.
void beginFrame();
// The frame's end. With "Paced = 1" in the settings' section "Replay" the
// rest of the frame's 1/60 s on the host's clock goes by in the host's
// waits, as the game's own loop waits between its frames; otherwise the
// next frame starts at once.
void endFrame();
// The frame's picture is read from the back buffer just before its swap
// into "shot_<frame>.rgba" (1024 x 768 RGBA rows, bottom-up) in the data
// folder; nothing with `NoShots = 1` in section `Replay`, so that a
// benchmark's frame times are the game's alone.
void wantShot();
// The effects (".wav" files, comma-separated) and the music file the game
// asked for in this frame.
const std::string& frameSounds();
const std::string& frameMusic();

// Single events, handed to the view's handlers as the host hands them:
// a key pressed or released (a host key code), the left mouse button
// pressed or released at window point (x, y), y down, the pointer moved
// there, and a typed character (a Windows-1251 code). Each does nothing
// before the view exists.
void handKey(int32_t code, bool pressed);
void handButton(int32_t x, int32_t y, bool pressed);
void handMotion(int32_t x, int32_t y);
void handCharacter(uint16_t character);
// The host's pointer position, as the game reads it, follows the events
// above from now on (the replay leaves the host's own).
void bindPointer();

// The script's events in order; bad lines are said and skipped.
std::vector<ScriptEvent> readScript(const char* name);
// Hands the events due by this frame, from `next` on, to the view's key
// and button handlers as the host hands its events; their text
// ("key 4,click 10 20"), empty when none was due.
std::string handOverDue(const std::vector<ScriptEvent>& script, size_t& next);

// For the benchmarks, with "FrameLog = 1" in the settings' section
// "Replay": a line a frame, written into "frames.log" in the data folder
// when the game ends:
//   <frame> <ns of its swap on the steady clock> <screens>
//     [<memory figures>]
// the memory figures on each screen's first frame and, unless the frames
// are paced, every 60th frame.
// "MemoryMaps = 1" also writes, on each screen's first frame, the process's
// mappings into "smaps_<frame>.txt", glibc's heap statistics into
// "malloc_<frame>.xml" and the textures alive into "textures_<frame>.txt".
void noteFrame(const std::string& screens);
// The process's memory now, in one line of figures:
//   <VmRSS kB> <VmHWM kB> <textures alive> <their bytes> <RssAnon kB> <RssFile kB>
//   <glibc's heap in use kB> <glibc's free blocks kB> <game heap in use kB>
//   <glibc's mapped blocks kB> <glibc's heap top kB> <Private_Clean kB>
//   <Private_Dirty kB> <textures bound by the run's frames so far> <their bytes>
// RssAnon is the private pages (heaps, textures, the driver's buffers),
// RssFile the mapped libraries' code; glibc's free blocks are resident
// pages malloc keeps after a free and malloc_trim hands back, its mapped
// blocks those in use that each have a mapping of their own, and the top
// the free end of its main heap (the other free blocks are holes).
std::string memoryFigures();
void writeFrameLog();
// With "FrameLog = 1" too: the first swap's return, in one line written
// into "start.log" in the data folder when the game ends:
//   <ns on the steady clock> <process CPU ns> <CPU ns of the thread that
//   swaps, the game's main>
// CPU time since the process began: what the start cost up to its first
// picture, on all its threads and on the game's own.
void writeStartLog();
// With "RawTwin = 1" in section "Replay", for the benchmarks: each frame
// of a run, once drawn (glFinish), is swapped and then drawn again by its
// raw-GL twin (module/game/bench/raw_gl_frame.h), which is swapped in turn:
// both start right after a swap, while the X server takes in the last
// picture, as a frame of any program that shows each frame does; two
// pictures a frame are shown, the frame's and the twin's. The frame's work
// (from the frame's start, its logic included, to the end of its drawing)
// and the twin's (its draw to glFinish), wall and process CPU time, and
// the frame's fill go into "twin.log" in the data folder when the game
// ends:
//   <frame> <frame ns> <frame CPU ns> <twin ns> <twin CPU ns>
//     <opaque pixels drawn> <window pixels> <opaque pixels asked for>
// The frames' pace is their own: run it without "Paced".
void writeTwinLog();
// "PlainFrames = 1" of section "Replay" draws without the frame's
// shortcuts (opaque sources unblended, no colour clear under a view cover).
// "LastFrame" of section "Replay": the replay ends after that frame as at
// the quit; 0 (not set) leaves it to the quit.
int64_t lastFrame();

// The running track's state, or "" outside a run: the scene's frame
// counter, the player's and the first active pursuer's COM and the camera
// (3 decimals), the pause and the arbiter's flags:
//   run=<counter> player=<x,y> bot=<x,y> camera=<x,y> paused=<0|1> end=<-|ended|finished>
std::string runState();

// The known screens in the running scene, "+"-joined, depth first
// ("main_menu+quit_dialog"); "transition" during a transition, "none"
// without a scene and "other" when none is known.
std::string screensNow();

// The first child of the scene that is a T, else null.
template <class T>
T* screenOf(scene2d::CCScene* scene) {
  scene2d::CCArray* children = scene ? scene->getChildren() : nullptr;
  if (!children) return nullptr;
  for (scene2d::CCObject* child : *children)
    if (auto* found = dynamic_cast<T*>(child)) return found;
  return nullptr;
}

}  // namespace replay
