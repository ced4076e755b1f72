// One element of a CCDictionary: a text or integer key and the object it
// holds (retained).
#pragma once

#include <cstdint>

#include "module/framework/base/cc_hash.h"

namespace scene2d {

class CCObject;

// Text keys keep at most this many characters: their last ones.
constexpr uint32_t kCCDictionaryMaxKeyLength = 256;

class CCDictionaryElement {
 public:
  const char* getStrKey() const { return strKey_; }
  CCObject* getObject() const { return object_; }
  // The next element in insertion order, or null.
  CCDictionaryElement* next() const { return static_cast<CCDictionaryElement*>(hh.next); }

 private:
  friend struct CCDictionaryElementTestAccess;
  friend class CCDictionary;

  char strKey_[kCCDictionaryMaxKeyLength + 1];
  int32_t intKey_;
  CCObject* object_;
  UT_hash_handle hh;
};

}  // namespace scene2d
