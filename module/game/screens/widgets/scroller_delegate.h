// How a vertical scroller with plates reports a tapped plate to its owner.
#pragma once

class VerticalScrollerPlate;

class ScrollerDelegate {
 public:
  virtual ~ScrollerDelegate() = default;
  virtual void plateTapped(VerticalScrollerPlate* plate) = 0;
};
