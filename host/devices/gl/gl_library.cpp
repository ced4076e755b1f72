// Binding the EGL and OpenGL ES library: the flavour's paths, loading, and
// the fill of the entry table.
#include "host/devices/gl/gl_library.h"
#include "host/devices/gl/gl_library_internal.h"

#include <cstdio>
#include <cstdlib>

#include "host/core/api/device/device_api.h"
#include "host/core/config/config.h"
#include "host/core/error/error.h"
#include "host/core/error/error_report.h"
#include "host/core/file/drives/path_helpers.h"
#include "host/core/system/subsystems.h"
#include "host/core/thread/os_thread/os_thread.h"
#include "host/core/util/qvo_string.h"
#include "host/devices/gl/gl_call.h"
#include "host/devices/gl/gl_library_platform.h"
#include "host/devices/gl/gl_warm_up.h"

namespace {

constexpr size_t kPathSize = QVO_GL_LIBRARY_PATH_SIZE;
constexpr int kLibraryCount = QVO_GL_LIBRARY_COUNT;

constexpr const char* kGles2 = "libGLESv2.so.2";
constexpr const char* kEgl = "libEGL.so.1";
constexpr const char* kGles1 = "libGLESv1_CM.so.1";

struct EntryRow {
  const char* name;
  uint8_t mask;
};

constexpr uint8_t ES1 = QVO_GL_OFFER_ES1;
constexpr uint8_t ES2 = QVO_GL_OFFER_ES2;
constexpr uint8_t BOTH = QVO_GL_OFFER_BOTH;

constexpr EntryRow kEntries[] = {
#define QVO_GL_ENTRY(name, offer, kind, result, parameters, arguments) {#name, offer},
#include "host/devices/gl/gl_entries.inc"
#undef QVO_GL_ENTRY
};
static_assert(sizeof kEntries / sizeof kEntries[0] == QVO_GL_ENTRY_COUNT);
static_assert(QVO_GL_ENTRY_COUNT == 263);

char g_pathBuffer[kPathSize];

// Library file names by index: the flavour's GL library first, EGL second.
const char* libraryName(int32_t flavour, int index) {
  if (index == 1) return kEgl;
  const bool es2 = flavour == QVO_GL_FLAVOUR_ES2;
  return (index == 0) == es2 ? kGles2 : kGles1;
}

// The folder next to the host executable, or "" when it is not there and
// the system's libraries are used.
void libraryFolder(int32_t flavour, char* out) {
  out[0] = '\0';
  char executable[kPathSize];
  if (qvoDeviceGetModulePath(executable, sizeof executable) != 0) return;
  char folder[kPathSize];
  qvoPathDirName(executable, folder);
  qvoPathJoin(folder, qvoGLLibraryFolderName(flavour), sizeof folder);
  if (qvoGLFolderExists_platform(folder)) qvoStrLCopy(out, folder, kPathSize);
}

void* openOnGLStack(const char* path) {
  struct Load {
    const char* path;
    void* library;
  } load{path, nullptr};
  // The loader runs the libraries' constructors: they get the GL stack too.
  if (!qvoGLCallBegin()) return nullptr;
  qvoGLRunOnGLStack([](void* context) {
    auto* l = static_cast<Load*>(context);
    l->library = qvoGLLibraryOpen_platform(l->path);
  }, &load);
  qvoGLCallEnd();
  return load.library;
}

void releaseLibraries(void* const (&libraries)[kLibraryCount]) {
  for (void* library : libraries) qvoGLLibraryClose_platform(library);
}

void clearEntries() {
  for (int i = 0; i < QVO_GL_ENTRY_COUNT; ++i) g_qvoGLEntryTable[i] = nullptr;
}

}  // namespace

void* g_qvoGLEntryTable[QVO_GL_ENTRY_COUNT];
qvoGLBindingBlock qvoGLBinding;

bool qvoGLIsAvailable() { return qvoSubsystemIsActive(QVO_SUBSYSTEM_GL); }

int32_t qvoGLGetFlavour() {
  qvoErrorSuspendScope internal;
  return qvoSettingGetIntDefault("SysGlesVersion", 2) == 2 ? QVO_GL_FLAVOUR_ES2 : QVO_GL_FLAVOUR_ES1;
}

const char* qvoGLLibraryFolderName(int32_t) { return "GL"; }

void qvoGLDefaultLibraryPath(int32_t flavour, int index, char* out) {
  libraryFolder(flavour, out);
  if (index < 0 || index >= kLibraryCount) return;
  if (!out[0]) {
    qvoStrLCopy(out, libraryName(flavour, index), kPathSize);
    return;
  }
  qvoPathJoin(out, libraryName(flavour, index), kPathSize);
}

const char* qvoGLGetLibraryPath(int index) {
  qvoGLDefaultLibraryPath(qvoGLGetFlavour(), index, g_pathBuffer);
  return g_pathBuffer;
}

bool qvoGLIsEntryAvailable(uint8_t mask) {
  if (qvoGLGetFlavour() == QVO_GL_FLAVOUR_ES2) return (mask & 0x8) != 0;
  const uint8_t es1 = mask & 0x7;
  return es1 >= 1 && es1 <= 4;
}

void* qvoGLFindEntryPoint(void* library0, void* library1, const char* name) {
  // Decorated stdcall names do not exist in this platform's libraries: the
  // plain name is the only one looked for.
  if (void* found = qvoGLLibrarySymbol_platform(library0, name)) return found;
  if (void* found = qvoGLLibrarySymbol_platform(library1, name)) return found;
  const int32_t flavour = qvoGLGetFlavour();
  char path0[kPathSize], path1[kPathSize];
  qvoGLDefaultLibraryPath(flavour, 0, path0);
  qvoGLDefaultLibraryPath(flavour, 1, path1);
  qvoErrorReport("Could not find function %s in GL libraries %s or %s: %s", name, path0, path1,
                 qvoGLLibraryError_platform());
  return nullptr;
}

int qvoGLBindLibraries() {
  // The display's start ahead of the game may still be loading the library.
  qvoGLWarmUpAwaitDisplay();
  qvoGLBindingBlock& b = qvoGLBinding;
  ++b.bindCount;
  void* const earlier[kLibraryCount] = {b.libraries[0], b.libraries[1], b.libraries[2]};
  for (int i = 0; i < kLibraryCount; ++i) {
    b.libraries[i] = nullptr;
    b.paths[i][0] = '\0';
  }
  clearEntries();

  const int32_t flavour = qvoGLGetFlavour();
  for (int i = 0; i < kLibraryCount; ++i) qvoGLDefaultLibraryPath(flavour, i, b.paths[i]);
  const char* const overrides[kLibraryCount] = {"SimulGles1Lib1", "SimulGles1Lib2", "SimulGles1Lib3"};
  for (int i = 0; i < kLibraryCount; ++i) {
    char value[QVO_CONFIG_VALUE_SIZE];
    if (qvoSettingGetString(overrides[i], value) == 0) qvoStrLCopy(b.paths[i], value, kPathSize);
  }

  // The new libraries load before the earlier ones are released, so that a
  // library loaded again keeps its state and its address.
  for (int i = 0; i < 2; ++i) {
    b.libraries[i] = openOnGLStack(b.paths[i]);
    if (b.libraries[i]) continue;
    if (b.bindCount == 1)
      qvoErrorReport("Couldn't load GL dll %s. Please place this dll next to the qvo executable", b.paths[i]);
    releaseLibraries(earlier);
    for (int j = 0; j < i; ++j) qvoGLLibraryClose_platform(b.libraries[j]);
    b.libraries[0] = b.libraries[1] = nullptr;
    return 1;
  }
  if (b.paths[2][0]) b.libraries[2] = openOnGLStack(b.paths[2]);  // optional: silent when absent
  releaseLibraries(earlier);

  for (int i = 0; i < QVO_GL_ENTRY_COUNT; ++i) {
    void* found = nullptr;
    if (qvoGLIsEntryAvailable(kEntries[i].mask))
      found = qvoGLFindEntryPoint(b.libraries[0], b.libraries[1], kEntries[i].name);
    // A function the library lacks answers 0 like an unoffered one, rather
    // than binding again at every call.
    g_qvoGLEntryTable[i] = found ? found : qvoGLUnoffered();
  }
  return 0;
}

int qvoGLBind() {
  qvoErrorSuspendScope internal;
  return qvoGLBindLibraries();
}

int32_t qvoGLBindCount() { return qvoGLBinding.bindCount; }

void qvoGLReleaseBinding() {
  qvoGLBinding.bindCount = 0;
  qvoGLCallReset();
}

void* qvoGLEntryAfterBind(int entry) {
  if (qvoGLBind() != 0) {
    // Ends at once with status -1: the host's other threads still run, and
    // tearing down their objects from this thread would abort instead.
    fflush(nullptr);
    std::_Exit(-1);
  }
  return g_qvoGLEntryTable[entry];
}
