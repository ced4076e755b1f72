#include "host/devices/media/ffmpeg_library.h"

#include <mutex>
#include <string>
#include <thread>

#include "host/core/ext/library_platform.h"
#include "host/devices/media/media.h"

namespace {

// The file names the dynamic loader knows the libraries by: the major
// versions the host was built against.
struct Library {
  const char* name;
  int major;
  void* handle;
};
Library g_libraries[] = {
    {"avutil", LIBAVUTIL_VERSION_MAJOR, nullptr},       {"avcodec", LIBAVCODEC_VERSION_MAJOR, nullptr},
    {"avformat", LIBAVFORMAT_VERSION_MAJOR, nullptr},   {"swresample", LIBSWRESAMPLE_VERSION_MAJOR, nullptr},
    {"swscale", LIBSWSCALE_VERSION_MAJOR, nullptr},
};

void* handleOf(const char* library) {
  for (const Library& entry : g_libraries)
    if (std::string(entry.name) == library) return entry.handle;
  return nullptr;
}

qvoFfmpeg g_functions;

// The loading thread: made once, never destroyed, so that a process that
// ends without the audio device's end does not end on a joinable thread.
std::mutex g_aheadLock;
std::thread* g_ahead = nullptr;

bool load() {
  for (Library& library : g_libraries) {
    const std::string file = "lib" + std::string(library.name) + ".so." + std::to_string(library.major);
    library.handle = qvoLibraryOpenSystem_platform(file.c_str());
    if (!library.handle) return false;
  }
  bool complete = true;
#define QVO_FFMPEG_LOOK_UP(library, name)                                                          \
  g_functions.name = reinterpret_cast<decltype(&::name)>(qvoLibrarySymbol_platform(handleOf(#library), #name)); \
  complete = complete && g_functions.name != nullptr;
  QVO_FFMPEG_FUNCTIONS(QVO_FFMPEG_LOOK_UP)
#undef QVO_FFMPEG_LOOK_UP
  return complete;
}

}  // namespace

const qvoFfmpeg* qvoFfmpegLibrary() {
  static std::once_flag once;
  static bool loaded = false;
  std::call_once(once, [] { loaded = load(); });
  return loaded ? &g_functions : nullptr;
}

void qvoMediaLoadLibrariesAhead() {
  std::lock_guard<std::mutex> hold(g_aheadLock);
  if (!g_ahead) g_ahead = new std::thread([] { qvoFfmpegLibrary(); });
}

void qvoFfmpegEndLoadAhead() {
  std::lock_guard<std::mutex> hold(g_aheadLock);
  if (g_ahead && g_ahead->joinable()) g_ahead->join();
}
