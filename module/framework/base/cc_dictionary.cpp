/*
 * Keeps retained objects in a uthash table of raw, zeroed elements, keyed either by text or by a
 * 32-bit integer. Both setters follow one path: find the stored key, then either replace a
 * different object or add a new element at the end of the insertion order. A replacement removes
 * the old element and adds the key again, so that key moves to the end. Every removal, the
 * destructor's included, goes through removeElement, which unlinks the element, frees it and then
 * releases its object.
 */
#include "module/framework/base/cc_dictionary.h"

#include <cstring>

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_string.h"

namespace scene2d {

CCDictionary::~CCDictionary() { removeAllObjects(); }

CCDictionary* CCDictionary::create() {
  auto* dictionary = new CCDictionary;
  dictionary->autorelease();
  return dictionary;
}

CCDictionaryElement* CCDictionary::findText(const char* key, size_t length) const {
  CCDictionaryElement* found = nullptr;
  // uthash compares the first length bytes against the stored key, so the caller must pass the
  // stored form of the key.
  HASH_FIND(hh, elements_, key, unsigned(length), found);
  return found;
}

CCDictionaryElement* CCDictionary::newElement(CCObject* object) {
  // The element is raw memory and is never constructed. Zeroing leaves strKey_ empty in
  // integer-keyed elements and intKey_ at 0 in text-keyed ones.
  auto* element = static_cast<CCDictionaryElement*>(ccAllocate(sizeof(CCDictionaryElement)));
  std::memset(element, 0, sizeof *element);
  // This reference belongs to the element and is given back in removeElement.
  object->retain();
  element->object_ = object;
  return element;
}

void CCDictionary::replace(CCDictionaryElement* element, CCObject* object) {
  CCObject* old = element->object_;
  old->retain();
  if (keyType_ == kKeyString) {
    char key[kCCDictionaryMaxKeyLength + 1];
    // The key is copied out because removeElement frees the element that holds it. The stored key
    // is at most 256 characters, so setObject keeps it whole.
    std::memcpy(key, element->strKey_, sizeof key);
    removeElement(element);
    setObject(object, key);
  } else {
    const int32_t key = element->intKey_;
    removeElement(element);
    setObjectForIntKey(object, key);
  }
  old->release();
}

void CCDictionary::setObject(CCObject* object, const char* key) {
  if (!object || !key) return;
  if (keyType_ == kKeyUndefined) keyType_ = kKeyString;
  if (keyType_ != kKeyString) return;
  // The stored form of the key decides whether it is present, so setting a
  // long key twice replaces instead of adding a second element.
  size_t length = std::strlen(key);
  if (length > kCCDictionaryMaxKeyLength) {
    // A 300-character key moves its start on by 44 and keeps a length of 256.
    key += length - kCCDictionaryMaxKeyLength;
    length = kCCDictionaryMaxKeyLength;
  }
  if (CCDictionaryElement* element = findText(key, length)) {
    // Setting the stored object again neither retains it nor moves its element.
    if (element->object_ != object) replace(element, object);
    return;
  }
  CCDictionaryElement* element = newElement(object);
  // length + 1 takes the terminator along; strKey_ has room for 257 bytes.
  std::memcpy(element->strKey_, key, length + 1);
  HASH_ADD(hh, elements_, strKey_, unsigned(length), element);
}

void CCDictionary::setObjectForIntKey(CCObject* object, int32_t key) {
  if (!object) return;
  if (keyType_ == kKeyUndefined) keyType_ = kKeyInt;
  if (keyType_ != kKeyInt) return;
  CCDictionaryElement* element = nullptr;
  // Integer keys are hashed and compared as their 4 raw bytes.
  HASH_FIND(hh, elements_, &key, sizeof key, element);
  if (element) {
    if (element->object_ != object) replace(element, object);
    return;
  }
  element = newElement(object);
  element->intKey_ = key;
  HASH_ADD(hh, elements_, intKey_, sizeof key, element);
}

CCObject* CCDictionary::objectForKey(const char* key) const {
  if (keyType_ != kKeyString || !key) return nullptr;
  // The whole text is looked up without truncation, so a key over 256 characters never matches.
  CCDictionaryElement* element = findText(key, std::strlen(key));
  return element ? element->object_ : nullptr;
}

CCObject* CCDictionary::objectForIntKey(int32_t key) const {
  if (keyType_ != kKeyInt) return nullptr;
  CCDictionaryElement* element = nullptr;
  HASH_FIND(hh, elements_, &key, sizeof key, element);
  return element ? element->object_ : nullptr;
}

const CCString* CCDictionary::valueForKey(const char* key) const {
  if (const auto* text = dynamic_cast<const CCString*>(objectForKey(key))) return text;
  return CCString::create("");
}

void CCDictionary::removeElement(CCDictionaryElement* element) {
  // Out of the table before the release, so that a destructor the release
  // runs never meets the element.
  HASH_DEL(elements_, element);
  // The object is read out before ccFree gives back the element's memory.
  CCObject* object = element->object_;
  ccFree(element);
  object->release();
}

void CCDictionary::removeObjectForKey(const char* key) {
  if (keyType_ != kKeyString || !key) return;
  if (CCDictionaryElement* element = findText(key, std::strlen(key))) removeElement(element);
}

void CCDictionary::removeObjectForIntKey(int32_t key) {
  if (keyType_ != kKeyInt) return;
  CCDictionaryElement* element = nullptr;
  HASH_FIND(hh, elements_, &key, sizeof key, element);
  if (element) removeElement(element);
}

void CCDictionary::removeObjectsForKeys(const CCArray* keys) {
  if (!keys) return;
  for (CCObject* key : *keys) {
    // Entries that are not CCString are skipped. In an integer dictionary removeObjectForKey
    // ignores every key.
    if (!key) break;
    if (const auto* text = dynamic_cast<const CCString*>(key)) removeObjectForKey(text->getCString());
  }
}

void CCDictionary::removeAllObjects() {
  while (elements_) removeElement(elements_);
}

uint32_t CCDictionary::count() const { return HASH_COUNT(elements_); }

CCObject* CCDictionary::duplicate() const {
  auto* copy = new CCDictionary;
  // The source is walked in insertion order, so the copy has the same order. Each duplicate starts
  // at 1, setObject makes it 2, and the release leaves the copy as its only owner. The copy is
  // returned at 1 and is not autoreleased. An empty source leaves the copy's key type undefined.
  for (CCDictionaryElement* element = elements_; element; element = element->next()) {
    CCObject* object = element->object_->duplicate();
    if (!object) continue;
    if (keyType_ == kKeyString)
      copy->setObject(object, element->strKey_);
    else
      copy->setObjectForIntKey(object, element->intKey_);
    object->release();
  }
  return copy;
}

}  // namespace scene2d
