#include "module/framework/actions/cc_spawn.h"

#include "module/framework/actions/cc_delay_time.h"
#include "module/framework/actions/cc_sequence.h"
#include "module/framework/actions/extra_action.h"

namespace scene2d {

CCSpawn::~CCSpawn() {
  for (CCFiniteTimeAction* action : actions_)
    if (action) action->release();
}

CCSpawn* CCSpawn::create(CCFiniteTimeAction* first, ...) {
  va_list rest;
  va_start(rest, first);
  CCSpawn* spawn = createWithList(first, rest);
  va_end(rest);
  return spawn;
}

CCSpawn* CCSpawn::createWithList(CCFiniteTimeAction* first, va_list rest) {
  if (!first) return nullptr;
  CCFiniteTimeAction* chain = first;
  CCFiniteTimeAction* next = va_arg(rest, CCFiniteTimeAction*);
  if (!next) return createWithTwo(first, ExtraAction::create());
  for (; next; next = va_arg(rest, CCFiniteTimeAction*)) {
    chain = createWithTwo(chain, next);
    if (!chain) return nullptr;
  }
  return static_cast<CCSpawn*>(chain);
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
  if (d1 > d2)
    two = CCSequence::createWithTwo(two, CCDelayTime::create(d1 - d2));
  else if (d1 < d2)
    one = CCSequence::createWithTwo(one, CCDelayTime::create(d2 - d1));
  one->retain();
  two->retain();
  for (CCFiniteTimeAction* old : actions_)
    if (old) old->release();
  actions_[0] = one;
  actions_[1] = two;
  return true;
}

CCObject* CCSpawn::duplicate() const {
  auto* one = static_cast<CCFiniteTimeAction*>(actions_[0]->duplicate());
  auto* two = static_cast<CCFiniteTimeAction*>(actions_[1]->duplicate());
  auto* copy = tagged(new CCSpawn);
  copy->initWithTwo(one, two);
  one->release();
  two->release();
  return copy;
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
