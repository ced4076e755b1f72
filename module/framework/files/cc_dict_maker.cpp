/*
 * Turns the reader's start, text and end events into a tree of CCDictionary, CCArray and CCString
 * objects. startElement opens containers and picks a text state, textHandler gathers key or value
 * text for that state, and endElement closes containers or stores the gathered text as a leaf.
 * Parallel stacks record the open containers, and the state stack tells whether the innermost one
 * is a dict or an array. Each container is held by its parent, by rootDictionary_ or by
 * unattached_, and readDictionary drops the last two kinds once the parse ends.
 */
#include "module/framework/files/cc_dict_maker.h"

#include <cstring>
#include <utility>

#include "module/framework/base/cc_array.h"
#include "module/framework/base/cc_dictionary.h"
#include "module/framework/base/cc_string.h"
#include "module/framework/files/cc_sax_reader.h"

namespace scene2d {
namespace {

bool is(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

// The elements that only change the state; any element not named here or
// handled on its own (dict, array) sets the state to none.
struct StateElement {
  const char* name;
  PlistState state;
};
constexpr StateElement kStateElements[] = {
    {"key", kPlistStateKey},
    {"integer", kPlistStateInteger},
    {"real", kPlistStateReal},
    {"string", kPlistStateString},
};

}  // namespace

// Frees what a parse left behind when readDictionary did not finish or was never called, as when
// events are fed straight in.
CCDictMaker::~CCDictMaker() {
  releaseUnattached();
  if (rootDictionary_) rootDictionary_->release();
}

CCDictionary* CCDictMaker::readDictionary(const char* path) {
  // Only in this mode does the first dict become the root; a maker fed events without this call
  // keeps no root.
  resultKind_ = kResultDictionary;
  CCSAXReader reader;
  reader.init("UTF-8");
  reader.attachDelegator(this);
  const bool parsed = reader.parseFile(path);
  // Containers no parent took, such as a root array, go now; a root dict nested in one stays alive
  // through its own reference.
  releaseUnattached();
  // Taking the root out leaves the member null, so the destructor does not release it a second
  // time.
  CCDictionary* root = std::exchange(rootDictionary_, nullptr);
  // A document that breaks off is not half a property list.
  if (!parsed && root) {
    root->release();
    root = nullptr;
  }
  return root;
}

void CCDictMaker::startElement(void*, const char* name, const char**) {
  if (is(name, "dict")) {
    auto* dictionary = new CCDictionary;
    currentDictionary_ = dictionary;
    // The first dict anywhere becomes the root, even one nested in a root array; the extra
    // reference is the one rootDictionary_ holds.
    if (resultKind_ == kResultDictionary && !rootDictionary_) {
      rootDictionary_ = dictionary;
      dictionary->retain();
    }
    // An empty state stack means no container is open, so the dict is top-level and has no parent;
    // otherwise it goes into the innermost open container, under the last key read when that is a
    // dict.
    const bool attached = !stateStack_.empty();
    if (attached) {
      if (stateStack_.back() == kPlistStateArray)
        currentArray_->addObject(dictionary);
      else
        dictionaryStack_.back()->setObject(dictionary, currentKey_.c_str());
    }
    // For a top-level root: created with one reference, retained to two, settled back to one.
    settle(dictionary, attached);
    state_ = kPlistStateDict;
    stateStack_.push_back(kPlistStateDict);
    dictionaryStack_.push_back(dictionary);
    return;
  }
  if (is(name, "array")) {
    state_ = kPlistStateArray;
    auto* array = new CCArray;
    currentArray_ = array;
    const bool attached = !stateStack_.empty();
    if (attached) {
      if (stateStack_.back() == kPlistStateDict)
        currentDictionary_->setObject(array, currentKey_.c_str());
      else
        arrayStack_.back()->addObject(array);
    }
    settle(array, attached);
    stateStack_.push_back(kPlistStateArray);
    arrayStack_.push_back(array);
    return;
  }
  // Any other element clears the state first, so text inside a date, data or unknown element is
  // dropped; true and false need no text and leave it none too.
  state_ = kPlistStateNone;
  for (const StateElement& element : kStateElements) {
    if (is(name, element.name)) state_ = element.state;
  }
  // A new key starts empty, since its text may come in several pieces that textHandler appends.
  if (state_ == kPlistStateKey) currentKey_.clear();
}

void CCDictMaker::endElement(void*, const char* name) {
  if (is(name, "dict")) {
    // Closing a dict makes the enclosing dict the target of later values; the emptiness checks
    // keep a stray end tag from popping an empty stack.
    if (!stateStack_.empty()) stateStack_.pop_back();
    if (!dictionaryStack_.empty()) dictionaryStack_.pop_back();
    if (!dictionaryStack_.empty()) currentDictionary_ = dictionaryStack_.back();
  } else if (is(name, "array")) {
    if (!stateStack_.empty()) stateStack_.pop_back();
    if (!arrayStack_.empty()) arrayStack_.pop_back();
    if (!arrayStack_.empty()) currentArray_ = arrayStack_.back();
  } else if (is(name, "true") || is(name, "false")) {
    store(new CCString(is(name, "true") ? "1" : "0"));
  } else if (is(name, "string") || is(name, "integer") || is(name, "real")) {
    // The gathered text becomes the leaf and is cleared for the next value; an empty element gives
    // an empty string.
    store(new CCString(currentValue_.data(), uint32_t(currentValue_.size())));
    currentValue_.clear();
  }
  // Text after any end tag, such as whitespace between elements, is then ignored.
  state_ = kPlistStateNone;
}

void CCDictMaker::textHandler(void*, const char* text, int length) {
  if (length <= 0) return;
  switch (state_) {
    case kPlistStateKey: currentKey_.append(text, size_t(length)); break;
    case kPlistStateInteger:
    case kPlistStateReal:
    case kPlistStateString: currentValue_.append(text, size_t(length)); break;
    default: break;
  }
}

void CCDictMaker::settle(CCObject* container, bool attached) {
  if (attached || container == rootDictionary_)
    container->release();
  else
    unattached_.push_back(container);
}

void CCDictMaker::store(CCObject* value) {
  const PlistState container = stateStack_.empty() ? kPlistStateDict : stateStack_.back();
  if (container == kPlistStateArray)
    currentArray_->addObject(value);
  else if (currentDictionary_)
    currentDictionary_->setObject(value, currentKey_.c_str());
  // The container takes its own reference, so this release leaves the value held by the container
  // alone, or frees it when no container took it.
  value->release();
}

void CCDictMaker::releaseUnattached() {
  for (CCObject* container : unattached_) container->release();
  unattached_.clear();
}

}  // namespace scene2d
