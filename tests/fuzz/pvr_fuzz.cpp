// libFuzzer target: PVR texture files, read as a plain file, as a ".ccz"
// and as a gzip file; every level the reader finds is uploaded to a GL
// that reads each byte it is handed.
#include "module/framework/textures/cc_texture2d.h"
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qkfuzz::startInput();
  for (const char* path : {"f.pvr", "f.pvr.ccz", "f.pvr.gz"}) {
    qkfuzz::putFile(path, data, size);
    auto* texture = new scene2d::CCTexture2D;
    texture->initWithPVRFile(path);
    texture->release();
  }
  qkfuzz::endInput();
  return 0;
}
