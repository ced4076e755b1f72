// A rule that keeps a location, track or shop item closed to the active
// profile until it holds. Read from the catalogue's Conditions elements
// and owned by the catalogue object; re-evaluated on every call.
#pragma once

#include <memory>
#include <pugixml.hpp>

class LockCondition {
 public:
  virtual bool isMet() const = 0;
  virtual ~LockCondition() = default;
};

// The lock condition of one child of a Conditions element: "Stars" gives
// an LC_Star; any other element name gives none.
std::unique_ptr<LockCondition> createLockCondition(const pugi::xml_node& element);
