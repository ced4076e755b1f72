// The hash dictionary: text keys or integer keys (the first insertion
// fixes which), elements kept in insertion order, each object retained.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_dictionary_element.h"
#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCArray;
class CCString;

class CCDictionary : public CCObject {
 public:
  enum KeyType : int32_t { kKeyUndefined = 0, kKeyString = 1, kKeyInt = 2 };

  CCDictionary() = default;
  ~CCDictionary() override;

  static CCDictionary* create();
  // The property list's root dictionary, or null. Unlike every other
  // create, the caller owns the reference it gets: it is not autoreleased.
  // Defined with the file lookup it reads through
  // (files/contents_of_file.cpp), which stands on the containers.
  static CCDictionary* createWithContentsOfFile(const char* path);

  // A key longer than 256 characters is stored as its last 256, and a
  // lookup of the whole text then finds nothing. A key of the other type
  // than the dictionary's, a null key or a null object changes nothing.
  void setObject(CCObject* object, const char* key);
  void setObjectForIntKey(CCObject* object, int32_t key);
  CCObject* objectForKey(const char* key) const;
  CCObject* objectForIntKey(int32_t key) const;
  // The object when it is a CCString, else a new empty autoreleased one.
  const CCString* valueForKey(const char* key) const;
  void removeObjectForKey(const char* key);
  void removeObjectForIntKey(int32_t key);
  // Every CCString of the array, first to last, up to a null entry.
  void removeObjectsForKeys(const CCArray* keys);
  void removeAllObjects();

  uint32_t count() const;
  // The first element in insertion order; CCDictionaryElement::next walks on.
  CCDictionaryElement* firstElement() const { return elements_; }

  // Slot 0: a new dictionary of the objects' duplicates under the same
  // keys; objects that cannot be copied are left out.
  CCObject* duplicate() const override;

 private:
  friend struct CCDictionaryTestAccess;
  CCDictionaryElement* findText(const char* key, size_t length) const;
  CCDictionaryElement* newElement(CCObject* object);
  // Old object kept alive across the removal of its element, so that a
  // new object only the old one held survives.
  void replace(CCDictionaryElement* element, CCObject* object);
  void removeElement(CCDictionaryElement* element);

  CCDictionaryElement* elements_ = nullptr;
  KeyType keyType_ = kKeyUndefined;
};

}  // namespace scene2d
