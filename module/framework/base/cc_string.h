// The text object, with the number conversions the property lists and the
// game's settings use.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCString : public CCObject {
 public:
  // Copies the text (null is taken as empty).
  explicit CCString(const char* text);
  // Copies `length` bytes, zeros included.
  CCString(const char* bytes, uint32_t length);
  ~CCString() override;

  static CCString* create(const char* text);
  static CCString* create(const char* bytes, uint32_t length);
  // Null for null bytes; else the text up to the first zero byte.
  static CCString* createWithData(const unsigned char* bytes, uint32_t length);
  // The file's bytes (read in binary) as text up to the first zero byte;
  // null when the file cannot be read. Defined with the file lookup it reads
  // through (files/contents_of_file.cpp), which stands on the containers.
  static CCString* createWithContentsOfFile(const char* path);

  const char* getCString() const { return text_; }
  uint32_t length() const { return length_; }
  // 0 for the empty text, else the C conversion of its leading number.
  int32_t intValue() const;
  float floatValue() const;
  // False for "", "0" and "false" (exactly), true for anything else.
  bool boolValue() const;

  // Slot 2: another CCString with the same bytes.
  bool isSameAs(const CCObject* other) const override;
  // Slot 0: the text up to its first zero byte.
  CCObject* duplicate() const override;

 private:
  char* text_;
  uint32_t length_;
};

}  // namespace scene2d
