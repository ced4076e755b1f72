// What every label offers besides being a node: its text.
#pragma once

namespace scene2d {

class CCLabelProtocol {
 public:
  virtual void setString(const char* text) = 0;
  virtual const char* getString() const = 0;

 protected:
  ~CCLabelProtocol() = default;
};

}  // namespace scene2d
