// A script engine's handler held by the framework. No script engine is
// ever attached, so entries are hooks that nothing but the layer's script
// touch registration would make.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_object.h"

namespace scene2d {

class CCScriptHandlerEntry : public CCObject {
 public:
  // Asks an attached script engine to remove the handler.
  ~CCScriptHandlerEntry() override;

 protected:
  explicit CCScriptHandlerEntry(int32_t handler);

 private:
  friend struct CCScriptHandlerEntryTestAccess;
  int32_t handler_;
  int32_t entryId_;
};

}  // namespace scene2d
