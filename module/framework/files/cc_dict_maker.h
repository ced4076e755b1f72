// Builds a property list's tree of dictionaries, arrays and strings from
// the reader's events. Every leaf is kept as text (true and false as "1"
// and "0"); the first dict of the document is the root.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_allocator.h"
#include "module/framework/files/cc_sax_delegator.h"

namespace scene2d {

class CCArray;
class CCDictionary;
class CCObject;

enum PlistState : int32_t {
  kPlistStateNone = 0,
  kPlistStateKey = 1,
  kPlistStateDict = 2,
  kPlistStateInteger = 3,
  kPlistStateReal = 4,
  kPlistStateString = 5,
  kPlistStateArray = 6,
};

class CCDictMaker : public CCSAXDelegator {
 public:
  enum ResultKind : int32_t { kResultNone = 0, kResultDictionary = 1 };

  CCDictMaker() = default;
  CCDictMaker(const CCDictMaker&) = delete;
  CCDictMaker& operator=(const CCDictMaker&) = delete;
  ~CCDictMaker();

  // The file's root dictionary, owned by the caller; null when the file
  // is missing, empty or not well-formed, or holds no dict.
  CCDictionary* readDictionary(const char* path);

  void startElement(void* context, const char* name, const char** attributes) override;
  void endElement(void* context, const char* name) override;
  void textHandler(void* context, const char* text, int length) override;

 private:
  // Drops the creation reference of a new container, unless nothing holds
  // it yet: such a container lives until the parse ends.
  void settle(CCObject* container, bool attached);
  // Puts a value into the innermost open container and drops its creation
  // reference.
  void store(CCObject* value);
  void releaseUnattached();

  ResultKind resultKind_ = kResultNone;
  CCDictionary* rootDictionary_ = nullptr;
  CCDictionary* currentDictionary_ = nullptr;
  ccVector<CCDictionary*> dictionaryStack_;
  // Text, not only the last piece of it: a key like "a&amp;b" arrives in
  // three pieces.
  ccText currentKey_;
  ccText currentValue_;
  PlistState state_ = kPlistStateNone;
  CCArray* currentArray_ = nullptr;
  ccVector<CCArray*> arrayStack_;
  ccVector<PlistState> stateStack_;
  // Containers made while none was open (a root array, a second top-level
  // dict), apart from the root.
  ccVector<CCObject*> unattached_;
};

}  // namespace scene2d
