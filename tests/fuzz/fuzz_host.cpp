#include "tests/fuzz/fuzz_host.h"

#include "module/engine/qkcrt/qkcrt.h"
#include "module/engine/test/fake_host.h"
#include "module/engine/test/fake_host_gl.h"
#include "module/framework/base/cc_autorelease_stack.h"

namespace qkfuzz {
namespace {

volatile uint8_t g_sink;

// The bytes one pixel of an upload takes: its format's components times
// its type's size, or the packed types' two bytes.
uint32_t bytesPerPixel(uint32_t format, uint32_t type) {
  constexpr uint32_t kUnsignedByte = 0x1401;
  uint32_t components = 4;
  switch (format) {
    case 0x1906: components = 1; break;  // ALPHA
    case 0x1909: components = 1; break;  // LUMINANCE
    case 0x190A: components = 2; break;  // LUMINANCE_ALPHA
    case 0x1907: components = 3; break;  // RGB
    default: break;                      // RGBA, BGRA
  }
  return type == kUnsignedByte ? components : 2;
}

// glTexImage2D as far as the bytes go: the driver reads width x height
// packed pixels from the pointer.
void touchPixels(uint32_t, int32_t, int32_t, int32_t width, int32_t height, int32_t, uint32_t format, uint32_t type,
                 const void* pixels) {
  if (!pixels || width <= 0 || height <= 0) return;
  const auto* bytes = static_cast<const uint8_t*>(pixels);
  const size_t count = size_t(width) * size_t(height) * bytesPerPixel(format, type);
  uint8_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum ^= bytes[i];
  g_sink = sum;
}

}  // namespace

void startInput() {
  qkfake::FakeHost& host = qkfake::FakeHost::get();
  static bool started = false;
  if (started) {
    host.files.clear();
    host.directories.clear();
    host.openRequests.clear();
    host.existenceChecks.clear();
    host.renames.clear();
    host.settingReads.clear();
    host.output.clear();
    host.asserts.clear();
    host.errorShows.clear();
    host.traces.clear();
    host.prints.clear();
    return;
  }
  started = true;
  host.reset();
  qkfake::FakeGL::get().answerZero();
  qkfake::FakeGL::get().recording = false;
  host.replaced["glTexImage2D"] = reinterpret_cast<void*>(touchPixels);
  host.bind();
  QkCrtStartup();
}

void putFile(const std::string& path, const uint8_t* data, size_t size) {
  qkfake::FakeHost::get().files[path].bytes.assign(reinterpret_cast<const char*>(data), size);
}

void endInput() { scene2d::CCAutoreleaseStack::purge(); }

}  // namespace qkfuzz
