// The scheduler's records: update entries in the priority lists, their
// entries in the table by target, and the timer element of each target.
#pragma once

#include <cstdint>

#include "module/framework/base/cc_hash.h"
#include "module/framework/base/cc_obj_array.h"

namespace scene2d {

class CCObject;
class CCTimer;

struct ccSchedulerUpdateEntry {
  ccSchedulerUpdateEntry* prev;
  ccSchedulerUpdateEntry* next;
  CCObject* target;
  int32_t priority;
  bool paused;
  bool markedForDeletion;
};

struct ccSchedulerUpdateHashEntry {
  ccSchedulerUpdateEntry** list;  // the list that holds the entry
  ccSchedulerUpdateEntry* entry;
  CCObject* target;  // retained
  UT_hash_handle hh;
};

struct ccSchedulerTimerElement {
  ccObjArray* timers;  // of CCTimer, each held only here
  CCObject* target;    // retained
  uint32_t timerIndex;  // the timer being run
  CCTimer* currentTimer;
  bool currentTimerSalvaged;
  bool paused;
  UT_hash_handle hh;
};

}  // namespace scene2d
