// The framework's user-defaults file: an XML document "UserDefault.xml" on
// the writable drive, root element "userDefaultRoot". Nothing in the game
// reads or writes a setting through it; the director's purge saves and
// frees it if it was ever opened.
#pragma once

#include <cstddef>

namespace scene2d {

class CCUserDefault {
 public:
  // Creates the file when it cannot be read (null when that fails), then,
  // on the first call, the instance with the document loaded.
  static CCUserDefault* shared();
  // Saves and frees the document and deletes the instance; nothing when
  // there is no instance.
  static void purgeShared();

  // The file's path, set on the first call only.
  static void initPath();
  static const char* path();
  // A new document with only the root element, written to the path; false
  // when it could not be made or written.
  static bool createFile();

  static void* operator new(size_t size);
  static void operator delete(void* block);

 private:
  CCUserDefault() = default;
};

}  // namespace scene2d
