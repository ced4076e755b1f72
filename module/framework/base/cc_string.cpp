/*
 * Stores a private, zero-terminated copy of the bytes with their length, so embedded zeros
 * survive; the create functions return autoreleased objects, and the conversions read that copy
 * through the C library.
 */
#include "module/framework/base/cc_string.h"

#include <cstdlib>
#include <cstring>

#include "module/framework/base/cc_memory.h"

namespace scene2d {

// Null becomes the empty text of length 0.
CCString::CCString(const char* text) : CCString(text ? text : "", text ? uint32_t(std::strlen(text)) : 0) {}

CCString::CCString(const char* bytes, uint32_t length)
    : text_(static_cast<char*>(ccAllocate(size_t(length) + 1))), length_(length) {
  if (length) std::memcpy(text_, bytes, length);
  // The terminator sits one byte past the copy, room the length + 1 allocation provides.
  text_[length] = '\0';
}

CCString::~CCString() { ccFree(text_); }

CCString* CCString::create(const char* text) {
  auto* string = new CCString(text);
  string->autorelease();
  return string;
}

CCString* CCString::create(const char* bytes, uint32_t length) {
  auto* string = new CCString(bytes, length);
  string->autorelease();
  return string;
}

CCString* CCString::createWithData(const unsigned char* bytes, uint32_t length) {
  if (!bytes) return nullptr;
  const auto* text = reinterpret_cast<const char*>(bytes);
  // Searches only within length; with no zero byte, all length bytes are kept.
  const auto* zero = static_cast<const char*>(std::memchr(text, 0, length));
  return create(text, zero ? uint32_t(zero - text) : length);
}

int32_t CCString::intValue() const { return length_ ? std::atoi(text_) : 0; }

float CCString::floatValue() const { return length_ ? float(std::atof(text_)) : 0.0f; }

bool CCString::boolValue() const {
  // Exact comparisons, so "False", "00" and "false " are true.
  return length_ && std::strcmp(text_, "0") != 0 && std::strcmp(text_, "false") != 0;
}

bool CCString::isSameAs(const CCObject* other) const {
  const auto* text = dynamic_cast<const CCString*>(other);
  return text && text->length_ == length_ && std::memcmp(text->text_, text_, length_) == 0;
}

// The single-argument constructor measures with strlen, so the duplicate stops at the first zero;
// it is not autoreleased.
CCObject* CCString::duplicate() const { return new CCString(text_); }

}  // namespace scene2d
