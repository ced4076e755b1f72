/*
 * Builds key combinations from an XML element's four key attributes and its press flag, and
 * compares or lists them by key code alone. Each coordinate above zero becomes one key entry. The
 * helpers in the anonymous namespace do the per-entry work for the class methods.
 */
#include "module/game/body/key_combination.h"

#include <algorithm>

#include "module/game/base/rounding.h"
#include "module/game/base/xml_attributes.h"

namespace {

std::vector<int32_t> codesOf(const std::vector<KeyEntry>& entries) {
  std::vector<int32_t> codes;
  codes.reserve(entries.size());
  for (const KeyEntry& entry : entries) codes.push_back(entry.code);
  return codes;
}

// The four-iterator std::equal also fails when the lengths differ, so {2, 2} against {2} is
// unequal. Only the codes are compared; ref and reserved play no part.
bool sameCodes(const std::vector<KeyEntry>& a, const std::vector<KeyEntry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const KeyEntry& x, const KeyEntry& y) { return x.code == y.code; });
}

void appendIfKey(std::vector<KeyEntry>& entries, float value) {
  // Written as a negated comparison, so zero, negatives and NaN are all rejected. Key1='0' gives
  // no entry, while 0.99 passes and becomes code 0.
  if (!(value > 0.0f)) return;
  KeyEntry entry;
  // Truncation toward zero turns 2.9 into 2. The tests expect 1e30 and infinity to give INT32_MAX.
  entry.init(nullptr, truncateToInt32(value));
  entries.push_back(entry);
}

}  // namespace

KeyCombination::KeyCombination(std::vector<KeyEntry> keys, std::vector<KeyEntry> addKeys, bool pressType)
    : keys_(std::move(keys)), addKeys_(std::move(addKeys)), pressType_(pressType) {}

std::unique_ptr<KeyCombination> KeyCombination::fromXml(const pugi::xml_node& element) {
  const float key2 = readFloat(element.attribute("Key2"));
  // Key1 goes in x and Key2 in y, so entriesFromPoint lists Key1 first whatever the attribute
  // order in the element.
  const scene2d::CCPoint keys(readFloat(element.attribute("Key1")), key2);
  const float addKey2 = readFloat(element.attribute("AddKey2"));
  const scene2d::CCPoint addKeys(readFloat(element.attribute("AddKey1")), addKey2);
  const bool pressType = readBool(element.attribute("PressType"));
  std::vector<KeyEntry> additional = entriesFromPoint(addKeys);
  // The press type is only stored here; equals ignores it.
  return std::make_unique<KeyCombination>(entriesFromPoint(keys), std::move(additional), pressType);
}

std::vector<KeyEntry> KeyCombination::entriesFromPoint(const scene2d::CCPoint& point) {
  std::vector<KeyEntry> entries;
  appendIfKey(entries, point.x);
  appendIfKey(entries, point.y);
  return entries;
}

bool KeyCombination::equals(const KeyCombination& other) const {
  return sameCodes(keys_, other.keys_) && sameCodes(addKeys_, other.addKeys_);
}

std::vector<int32_t> KeyCombination::keyCodes() const { return codesOf(keys_); }

std::vector<int32_t> KeyCombination::addKeyCodes() const { return codesOf(addKeys_); }
