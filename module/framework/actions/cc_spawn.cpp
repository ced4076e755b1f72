/*
 * Runs two actions in parallel by passing the same progress to both. Init pads the shorter one
 * with a sequence ending in a delay, so both span the spawn's duration and share one progress
 * scale. Start and stop are forwarded to both, first then second.
 */
#include "module/framework/actions/cc_spawn.h"

#include "module/framework/actions/cc_delay_time.h"
#include "module/framework/actions/cc_sequence.h"

namespace scene2d {

CCSpawn* CCSpawn::create(CCFiniteTimeAction* first, ...) {
  va_list rest;
  va_start(rest, first);
  CCSpawn* spawn = createWithList(first, rest);
  va_end(rest);
  return spawn;
}

CCSpawn* CCSpawn::createWithList(CCFiniteTimeAction* first, va_list rest) {
  return chainActions<CCSpawn>(first, rest);
}

CCSpawn* CCSpawn::createWithTwo(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
  auto* spawn = new CCSpawn;
  if (!spawn->initWithTwo(one, two)) {
    spawn->release();
    return nullptr;
  }
  return ccAutoreleased(spawn);
}

bool CCSpawn::initWithTwo(CCFiniteTimeAction* one, CCFiniteTimeAction* two) {
  if (!one || !two) return false;
  const float d1 = one->getDuration(), d2 = two->getDuration();
  initWithDuration(d1 > d2 ? d1 : d2);
  // Example: 2 s with 0.5 s makes the second a sequence of itself and a 1.5 s wait. That
  // sequence's split is 0.25, so the shorter action finishes at spawn progress 0.25 and holds its
  // end state.
  if (d1 > d2)
    two = CCSequence::createWithTwo(two, CCDelayTime::create(d1 - d2));
  else if (d1 < d2)
    one = CCSequence::createWithTwo(one, CCDelayTime::create(d2 - d1));
  actions_.hold(one, two);
  return true;
}

CCObject* CCSpawn::duplicate() const {
  return actions_.duplicateInto(tagged(new CCSpawn));
}

void CCSpawn::startWithTarget(CCObject* target) {
  CCActionInterval::startWithTarget(target);
  actions_[0]->startWithTarget(target);
  actions_[1]->startWithTarget(target);
}

void CCSpawn::stop() {
  actions_[0]->stop();
  actions_[1]->stop();
  CCActionInterval::stop();
}

void CCSpawn::update(float progress) {
  actions_[0]->update(progress);
  actions_[1]->update(progress);
}

CCFiniteTimeAction* CCSpawn::reverse() const {
  return createWithTwo(actions_[0]->reverse(), actions_[1]->reverse());
}

}  // namespace scene2d
