// What a property-list reader hands the elements and text of a document to.
#pragma once

namespace scene2d {

class CCSAXDelegator {
 public:
  virtual void startElement(void* context, const char* name, const char** attributes) = 0;
  virtual void endElement(void* context, const char* name) = 0;
  // `length` bytes of text, not terminated; one run of text may come in
  // several pieces (around entity references, for one).
  virtual void textHandler(void* context, const char* text, int length) = 0;

 protected:
  ~CCSAXDelegator() = default;
};

}  // namespace scene2d
