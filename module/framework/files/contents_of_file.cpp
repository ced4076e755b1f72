// The containers made from a file's contents. They read through the file
// lookup, so they are defined here, above the containers the lookup itself
// uses, and the containers' folder never includes the files'.
#include "module/framework/base/cc_dictionary.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/files/cc_file_utils.h"

namespace scene2d {

CCDictionary* CCDictionary::createWithContentsOfFile(const char* path) {
  return CCFileUtils::shared()->dictionaryFromFile(path);
}

CCString* CCString::createWithContentsOfFile(const char* path) {
  const FileData data = CCFileUtils::shared()->getFileData(path, "rb");
  return createWithData(data.data(), data.size());
}

}  // namespace scene2d
