// A level object that is a body (a crate, a barrel). Stand-in until the
// primitive bodies are built: it has the class name of its level element.
#pragma once

#include <string>

#include "module/game/body/model.h"

class ModelPrimitive : public Model {
 public:
  // The ClassName of its level element.
  const std::string& className() const { return className_; }

  // ---- stand-in only ----
  void setClassName(std::string name) { className_ = std::move(name); }

 private:
  std::string className_;
};
