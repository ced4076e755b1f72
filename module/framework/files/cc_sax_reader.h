// The XML front end of the property lists: libxml2's event parser over a
// block of memory, forwarding elements and text to a delegator. Documents
// are read as they are: no external DTD or entity is ever loaded.
#pragma once

#include <cstdint>

namespace scene2d {

class CCSAXDelegator;

class CCSAXReader {
 public:
  // The encoding is the document's own; the argument is not used.
  bool init(const char* encoding);
  void attachDelegator(CCSAXDelegator* delegator) { delegator_ = delegator; }
  CCSAXDelegator* delegator() const { return delegator_; }

  // The whole file, read in text mode; false when nothing was read or the
  // document is not well-formed.
  bool parseFile(const char* path);
  // False as soon as the parser meets an error.
  bool parseData(const char* data, uint32_t length);

 private:
  CCSAXDelegator* delegator_ = nullptr;
};

}  // namespace scene2d
