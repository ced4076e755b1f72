/*
 * Keeps a uthash table of per-target entries. Each entry retains its target and holds an array of
 * that target's actions, and update walks the table every frame. A removal made while update is
 * stepping is deferred by two flags. The action being stepped is retained and marked salvaged, so
 * update releases it after its step. The entry being walked is marked, so update deletes it once
 * its array is empty. Outside the walk an entry goes as soon as its last action does.
 */
#include "module/framework/action_manager/cc_action_manager.h"

#include <cstring>

#include "module/framework/action_manager/cc_action.h"
#include "module/framework/action_manager/cc_action_target_entry.h"

namespace scene2d {
namespace {

CCAction* actionAt(const ccActionTargetEntry* entry, uint32_t index) {
  // Every item addAction puts in the array is a CCAction, so the cast holds.
  return static_cast<CCAction*>(entry->actions->items[index]);
}

}  // namespace

ccActionTargetEntry* CCActionManager::entryOf(CCObject* target) const {
  ccActionTargetEntry* entry = nullptr;
  // HASH_FIND_PTR keys on the pointer value itself, hence the address of the local is passed.
  HASH_FIND_PTR(targets_, &target, entry);
  return entry;
}

CCActionManager::~CCActionManager() {
  // Always the first entry: a target released here may take other entries
  // with it from its destructor.
  while (targets_) removeAllActionsFromTarget(targets_->target);
}

void CCActionManager::deleteEntry(ccActionTargetEntry* entry) {
  // Out of the table first: what the releases below destroy must not find it.
  HASH_DEL(targets_, entry);
  ccObjArrayFree(&entry->actions);
  CCObject* target = entry->target;
  ccFree(entry);
  // The target is released last: its destructor may call back into the manager and remove other
  // entries.
  target->release();
}

void CCActionManager::addAction(CCAction* action, CCObject* target, bool paused) {
  if (!action || !target) return;
  ccActionTargetEntry* entry = entryOf(target);
  if (!entry) {
    entry = static_cast<ccActionTargetEntry*>(ccAllocate(sizeof(ccActionTargetEntry)));
    // Zeroed, so the array, current action, index and salvage flag start empty.
    std::memset(entry, 0, sizeof *entry);
    entry->target = target;
    entry->paused = paused;
    // One retain per entry, not per action; deleteEntry undoes it.
    target->retain();
    HASH_ADD_PTR(targets_, target, entry);
  }
  // The array is made on first use. An entry kept alive across a walk with an emptied array gets
  // its next action here.
  if (!entry->actions) entry->actions = ccObjArrayNew(4);
  ccObjArrayAppendGrow(entry->actions, action);
  action->startWithTarget(target);
}

void CCActionManager::removeAllActionsFromTarget(CCObject* target) {
  if (!target) return;
  ccActionTargetEntry* entry = entryOf(target);
  if (!entry) return;
  // The action being stepped is retained once before the array lets go of it, so it outlives its
  // own step. The flag stops a later removal from retaining it again.
  if (entry->currentAction && !entry->currentActionSalvaged &&
      ccObjArrayContains(entry->actions, entry->currentAction)) {
    entry->currentAction->retain();
    entry->currentActionSalvaged = true;
  }
  ccObjArrayRemoveAll(entry->actions);
  // The entry being walked keeps its empty array. update deletes it after the walk has left it,
  // unless actions were added meanwhile.
  if (entry == currentTarget_)
    currentTargetSalvaged_ = true;
  else
    deleteEntry(entry);
}

void CCActionManager::removeActionAtIndex(uint32_t index, ccActionTargetEntry* entry) {
  CCAction* action = actionAt(entry, index);
  // The action being stepped stays alive until its step returns.
  if (action == entry->currentAction && !entry->currentActionSalvaged) {
    action->retain();
    entry->currentActionSalvaged = true;
  }
  ccObjArrayRemoveAt(entry->actions, index, true);
  // Keeps the walk of update on the action after the removed one.
  if (entry->actionIndex >= int32_t(index)) --entry->actionIndex;
  if (entry->actions->count == 0) {
    if (entry == currentTarget_)
      currentTargetSalvaged_ = true;
    else
      deleteEntry(entry);
  }
}

void CCActionManager::removeAction(CCAction* action) {
  if (!action) return;
  // The lookup uses the first target because stop has already cleared the current target when
  // update removes a finished action.
  CCObject* target = action->getFirstTarget();
  ccActionTargetEntry* entry = entryOf(target);
  if (!entry) return;
  const uint32_t index = ccObjArrayIndexOf(entry->actions, action);
  if (index != kCCNotFound) removeActionAtIndex(index, entry);
}

void CCActionManager::removeActionByTag(int32_t tag, CCObject* target) {
  if (!target) return;
  ccActionTargetEntry* entry = entryOf(target);
  if (!entry) return;
  for (uint32_t i = 0; i < entry->actions->count; ++i) {
    CCAction* action = actionAt(entry, i);
    // A tagged action started on some other target does not count here.
    if (action->getTag() == tag && action->getFirstTarget() == target) {
      removeActionAtIndex(i, entry);
      return;
    }
  }
}

CCAction* CCActionManager::getActionByTag(int32_t tag, CCObject* target) const {
  if (!target) return nullptr;
  ccActionTargetEntry* entry = entryOf(target);
  if (!entry) return nullptr;
  for (uint32_t i = 0; i < entry->actions->count; ++i)
    if (actionAt(entry, i)->getTag() == tag) return actionAt(entry, i);
  return nullptr;
}

void CCActionManager::pauseTarget(CCObject* target) {
  ccActionTargetEntry* entry = entryOf(target);
  if (entry) entry->paused = true;
}

void CCActionManager::resumeTarget(CCObject* target) {
  ccActionTargetEntry* entry = entryOf(target);
  if (entry) entry->paused = false;
}

void CCActionManager::update(float dt) {
  // next is read only after the entry's actions have run, since they may delete later entries; the
  // entry being walked is only ever marked.
  for (ccActionTargetEntry *entry = targets_, *next; entry; entry = next) {
    currentTarget_ = entry;
    currentTargetSalvaged_ = false;
    if (!entry->paused) {
      // The count is read every round: actions add and remove actions.
      for (entry->actionIndex = 0; entry->actionIndex < int32_t(entry->actions->count); ++entry->actionIndex) {
        CCAction* action = actionAt(entry, uint32_t(entry->actionIndex));
        entry->currentAction = action;
        if (action) {
          entry->currentActionSalvaged = false;
          action->step(dt);
          if (entry->currentActionSalvaged) {
            // Removed while stepping: let go of the reference its removal
            // kept; it is neither stopped nor stepped again.
            action->release();
          } else if (action->isDone()) {
            action->stop();
            // Cleared before removeAction so the finished action is not salvaged. Dropping it from
            // the array may destroy it here.
            entry->currentAction = nullptr;
            removeAction(action);
          }
        }
        entry->currentAction = nullptr;
      }
    }
    next = static_cast<ccActionTargetEntry*>(entry->hh.next);
    // Only an entry marked during its own walk and still empty is deleted. Actions added after the
    // mark keep it.
    if (currentTargetSalvaged_ && entry->actions->count == 0) deleteEntry(entry);
  }
  currentTarget_ = nullptr;
}

}  // namespace scene2d
