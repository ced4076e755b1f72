/*
 * Runs two held actions in turn by splitting the sequence's progress at split_, the first action's
 * share of the duration. Each side is rescaled to the inner action's own 0 to 1. last_ records
 * which inner action ran, so each one is started once when reached, and the first is finished and
 * stopped on crossing into the second. Variadic lists go through chainActions.
 */
#include "module/framework/actions/cc_sequence.h"

namespace scene2d {

CCSequence* CCSequence::create(CCFiniteTimeAction* first, ...) {
  va_list rest;
  va_start(rest, first);
  CCSequence* sequence = createWithList(first, rest);
  va_end(rest);
  return sequence;
}

CCSequence* CCSequence::createWithList(CCFiniteTimeAction* first, va_list rest) {
  return chainActions<CCSequence>(first, rest);
}

CCSequence* CCSequence::createWithTwo(CCFiniteTimeAction* first, CCFiniteTimeAction* second) {
  auto* sequence = new CCSequence;
  if (!sequence->initWithTwo(first, second)) {
    sequence->release();
    return nullptr;
  }
  return ccAutoreleased(sequence);
}

bool CCSequence::initWithTwo(CCFiniteTimeAction* first, CCFiniteTimeAction* second) {
  // A reverse of an action that has none is null: refused, not held.
  if (!first || !second) return false;
  initWithDuration(first->getDuration() + second->getDuration());
  actions_.hold(first, second);
  return true;
}

CCObject* CCSequence::duplicate() const {
  return actions_.duplicateInto(tagged(new CCSequence));
}

void CCSequence::startWithTarget(CCObject* target) {
  CCActionInterval::startWithTarget(target);
  // Example: 1 s then 3 s gives split_ 0.25, so progress 0.625 is the second action at (0.625 −
  // 0.25) / 0.75 = 0.5.
  split_ = actions_[0]->getDuration() / getDuration();
  last_ = -1;
}

void CCSequence::stop() {
  if (last_ != -1) actions_[last_]->stop();
  CCActionInterval::stop();
}

void CCSequence::update(float progress) {
  int32_t found;
  float local;
  if (progress < split_) {
    found = 0;
    local = split_ != 0.0f ? progress / split_ : 1.0f;
  } else {
    found = 1;
    local = split_ == 1.0f ? 1.0f : (progress - split_) / (1.0f - split_);
    // The first action ends before the second begins, even when no frame
    // fell inside it.
    if (last_ == -1) {
      actions_[0]->startWithTarget(getTarget());
      actions_[0]->update(1.0f);
      actions_[0]->stop();
    } else if (last_ == 0) {
      actions_[0]->update(1.0f);
      actions_[0]->stop();
    }
  }
  // An action already running that reports itself done is not updated again.
  if (found == last_ && actions_[found]->isDone()) return;
  // On entering an action, or switching to it, it is started on the target before its first
  // update.
  if (found != last_) actions_[found]->startWithTarget(getTarget());
  actions_[found]->update(local);
  last_ = found;
}

CCFiniteTimeAction* CCSequence::reverse() const {
  return createWithTwo(actions_[1]->reverse(), actions_[0]->reverse());
}

}  // namespace scene2d
