// What the two-action composites (sequence, spawn) share: the retained
// pair they hold, their copies and the left-nested chain a list of
// actions becomes.
#pragma once

#include <cstdarg>

#include "module/framework/actions/cc_finite_time_action.h"
#include "module/framework/actions/extra_action.h"

namespace scene2d {

// Two retained actions, released when the pair goes or is replaced.
class ActionPair {
 public:
  ActionPair() = default;
  ~ActionPair() { releaseBoth(); }
  ActionPair(const ActionPair&) = delete;
  ActionPair& operator=(const ActionPair&) = delete;

  // Retains the new pair before releasing the old, so holding the same
  // actions again is safe.
  void hold(CCFiniteTimeAction* first, CCFiniteTimeAction* second) {
    first->retain();
    second->retain();
    releaseBoth();
    actions_[0] = first;
    actions_[1] = second;
  }

  CCFiniteTimeAction* operator[](int index) const { return actions_[index]; }

  // Gives `copy` duplicates of both actions; the copy holds them.
  template <class Composite>
  Composite* duplicateInto(Composite* copy) const {
    auto* first = static_cast<CCFiniteTimeAction*>(actions_[0]->duplicate());
    auto* second = static_cast<CCFiniteTimeAction*>(actions_[1]->duplicate());
    copy->initWithTwo(first, second);
    first->release();
    second->release();
    return copy;
  }

 private:
  void releaseBoth() {
    for (CCFiniteTimeAction* action : actions_)
      if (action) action->release();
  }

  CCFiniteTimeAction* actions_[2] = {};
};

// A null-ended list as composites nested to the left: ((a, b), c). A
// single action is paired with an ExtraAction; null when the first or
// any pairing is null.
template <class Composite>
Composite* chainActions(CCFiniteTimeAction* first, va_list rest) {
  if (!first) return nullptr;
  CCFiniteTimeAction* next = va_arg(rest, CCFiniteTimeAction*);
  if (!next) return Composite::createWithTwo(first, ExtraAction::create());
  CCFiniteTimeAction* chain = first;
  for (; next; next = va_arg(rest, CCFiniteTimeAction*)) {
    chain = Composite::createWithTwo(chain, next);
    if (!chain) return nullptr;
  }
  return static_cast<Composite*>(chain);
}

}  // namespace scene2d
