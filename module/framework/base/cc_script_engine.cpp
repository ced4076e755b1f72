#include "module/framework/base/cc_script_engine.h"

namespace scene2d {

CCScriptEngineSlot* ccScriptEngineSlot() {
  // Static storage set empty before anything runs: the slot exists from
  // the first access on without an allocation of its own.
  static CCScriptEngineSlot slot{nullptr};
  return &slot;
}

}  // namespace scene2d
