// What tests read of CQkHTTP beyond its public face.
#pragma once

#include "module/engine/http/http.h"

struct CQkHTTPTestAccess {
  static bool TimedOut(const CQkHTTP& self) { return self.timedOut_; }
};
