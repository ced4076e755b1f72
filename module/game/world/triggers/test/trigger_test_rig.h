// Triggers for tests: an element of the given attributes in a document
// that lives until the test program ends, a trigger of any kind built from
// one, and a receiver of what the help and trick triggers post.
#pragma once

#include <pugixml.hpp>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "module/game/body/key_entry.h"
#include "module/game/stage/game_settings.h"
#include "module/game/world/triggers/help_event.h"
#include "module/game/world/triggers/trick_event.h"

class ElementSet;

// <Trigger attributes/>, e.g. triggerElement(R"(Follow="1" Key1="2")").
inline pugi::xml_node triggerElement(const std::string& attributes = "") {
  static std::deque<pugi::xml_document> documents;
  pugi::xml_document& document = documents.emplace_back();
  document.load_string(("<Trigger " + attributes + "/>").c_str());
  return document.first_child();
}

// A trigger of the kind over (x, y, width, height) of the attributes; the
// Type is the one given.
template <class Kind>
std::unique_ptr<Kind> makeTestTrigger(const std::string& name, int32_t type, double x, double y, double width,
                                      double height, const std::string& attributes = "",
                                      ElementSet* set = nullptr) {
  return std::make_unique<Kind>(name, type, x, y, width, height, triggerElement(attributes), set);
}

// Takes what the triggers post on the global registry while it lives, as
// the gameplay scene does, and owns the events.
class PostedEvents {
 public:
  PostedEvents() {
    GameSettings* settings = GameSettings::instance();
    settings->addListener(kEventHelpShown, EventListener::of<&PostedEvents::onHelpShown>(this));
    settings->addListener(kEventHelpClosed, EventListener::of<&PostedEvents::onHelpClosed>(this));
    settings->addListener(kEventTrickShown, EventListener::of<&PostedEvents::onTrickShown>(this));
    settings->addListener(kEventTrickHidden, EventListener::of<&PostedEvents::onTrickHidden>(this));
  }
  ~PostedEvents() {
    GameSettings* settings = GameSettings::instance();
    settings->removeListener(kEventHelpShown, EventListener::of<&PostedEvents::onHelpShown>(this));
    settings->removeListener(kEventHelpClosed, EventListener::of<&PostedEvents::onHelpClosed>(this));
    settings->removeListener(kEventTrickShown, EventListener::of<&PostedEvents::onTrickShown>(this));
    settings->removeListener(kEventTrickHidden, EventListener::of<&PostedEvents::onTrickHidden>(this));
  }
  PostedEvents(const PostedEvents&) = delete;
  PostedEvents& operator=(const PostedEvents&) = delete;

  void onHelpShown(void* event) { helpShown.emplace_back(static_cast<HelpEvent*>(event)); }
  void onHelpClosed(void* keys) { helpClosed.push_back(static_cast<const std::vector<KeyEntry>*>(keys)); }
  void onTrickShown(void* event) { trickShown.emplace_back(static_cast<TrickEvent*>(event)); }
  void onTrickHidden(void* data) { trickHidden.push_back(data); }

  std::vector<std::unique_ptr<HelpEvent>> helpShown;
  // The keys each closing was posted with (not owned; null for none).
  std::vector<const std::vector<KeyEntry>*> helpClosed;
  std::vector<std::unique_ptr<TrickEvent>> trickShown;
  std::vector<void*> trickHidden;
};
