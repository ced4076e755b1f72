// A level object that plays moves from the moves library when a model
// trigger asks it to; it never breaks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "module/game/body/model_primitive.h"
#include "module/game/body/moves/play_record.h"

class MoveController;

class ModelPrimitiveAN : public ModelPrimitive {
 public:
  using ModelPrimitive::ModelPrimitive;
  ~ModelPrimitiveAN() override;

  // Slot 5: while in the world, the primitive's update without contacts,
  // the controller's step, then a pending move handed to it.
  void update(const std::vector<QuadRunner*>* runners) override;
  // Slot 8: never broken.
  bool isBroken() const override { return false; }
  // Runner slot 5: the controller idle, then the primitive's reset.
  void restart() override;

  void createController();
  // [move name, first frame, flag]: that move of the library, asked for at
  // the next update. A list that gives no transition, or a move the
  // library lacks, asks for nothing.
  void setAnimation(const std::vector<std::string>& items);

  MoveController* moveController() const { return controller_.get(); }

 private:
  friend struct ModelPrimitiveANTestAccess;
  std::unique_ptr<MoveController> controller_;
  std::unique_ptr<PlayRecord> pending_;
};
