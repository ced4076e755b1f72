/*
 * Keeps one file-wide pointer to the view in use; a view clears it only while it is still the
 * current one.
 */
#include "module/game/body/camera_view.h"

namespace {

CameraView* currentView = nullptr;

}  // namespace

CameraView* CameraView::current() { return currentView; }

void CameraView::makeCurrent() { currentView = this; }

void CameraView::stopBeingCurrent() {
  if (currentView == this) currentView = nullptr;
}
