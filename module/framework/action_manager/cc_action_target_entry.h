// The action manager's record of one target.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_hash.h"
#include "module/framework/base/cc_obj_array.h"

namespace scene2d {

class CCAction;
class CCObject;

struct ccActionTargetEntry {
  ccObjArray* actions;  // retaining; capacity 4 at the first action
  CCObject* target;     // retained while the entry exists
  int32_t actionIndex;  // the action being stepped
  CCAction* currentAction;
  bool currentActionSalvaged;
  bool paused;
  UT_hash_handle hh;
};

}  // namespace scene2d
