// libFuzzer target: property lists, read into dictionaries, and the user
// defaults file, loaded and saved again.
#include "module/framework/base/cc_dictionary.h"
#include "module/framework/files/cc_file_utils.h"
#include "module/framework/files/cc_user_default.h"
#include "tests/fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qkfuzz::startInput();
  qkfuzz::putFile("f.plist", data, size);
  if (scene2d::CCDictionary* dictionary = scene2d::CCFileUtils::shared()->dictionaryFromFile("f.plist"))
    dictionary->release();

  scene2d::CCUserDefault::initPath();
  qkfuzz::putFile(scene2d::CCUserDefault::path(), data, size);
  scene2d::CCUserDefault::shared();
  scene2d::CCUserDefault::purgeShared();
  qkfuzz::endInput();
  return 0;
}
