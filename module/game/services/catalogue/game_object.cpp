/*
 * Builds the part that every catalogue entry shares from its XML element. The constructor reads
 * the attributes, then asks createLockCondition for a lock for each element child of Conditions
 * and keeps only the ones it returns. isLocked defers to callIsLocked here, while subclasses may
 * override it and still call callIsLocked for the conditions alone.
 */
#include "module/game/services/catalogue/game_object.h"

#include "module/framework/base/cc_log.h"
#include "module/game/base/xml_attributes.h"
#include "module/game/base/xml_elements.h"

GameObject::GameObject(const pugi::xml_node& element, Type type)
    : type_(type),
      name_(readText(element.attribute("Name"))),
      unlockPrice_(readInt(element.attribute("UnlockPrice"))),
      shopImage_(readText(element.attribute("ShopImage"))),
      trackImage_(readText(element.attribute("TrackImage"))) {
  for (const pugi::xml_node& child : elementChildren(element.child("Conditions")))
    if (std::unique_ptr<LockCondition> condition = createLockCondition(child))
      conditions_.push_back(std::move(condition));
}

bool GameObject::isLocked() const { return callIsLocked(); }

bool GameObject::callIsLocked() const {
  for (const auto& condition : conditions_)
    if (!condition->isMet()) return true;
  return false;
}

bool GameObject::nameEquals(std::string_view text) const {
  // The text is printed with an explicit length because a string_view need not end in a null byte.
  scene2d::ccLog("-> %s %.*s", name_.c_str(), int(text.size()), text.data());
  return name_ == text;
}
