// What tests read of CCScriptHandlerEntry beyond its public face.
#pragma once

#include "module/framework/input/cc_script_handler_entry.h"

namespace scene2d {

struct CCScriptHandlerEntryTestAccess {
  static int32_t getHandler(const CCScriptHandlerEntry& self) { return self.handler_; }
  // From a process-wide count starting at 1.
  static int32_t getEntryId(const CCScriptHandlerEntry& self) { return self.entryId_; }
};

}  // namespace scene2d
