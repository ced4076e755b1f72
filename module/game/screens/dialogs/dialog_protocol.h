// The start and the end of every modal dialog: it takes the touches and
// keys while it is up; at its end the owner's controls come back and the
// dialog leaves its parent with clean-up, which releases it.
#pragma once

namespace scene2d {
class CCLayer;
}
class ModalDialogCallback;

// Hands the dialog to the autorelease pool (the owner's child list keeps
// it) and switches its own touches and keys on.
void startDialog(scene2d::CCLayer* dialog);
// The owner's setControlsEnabled(true); with `animatedOwner`, its animated
// items on again; then the dialog's removal with clean-up.
void finishDialog(scene2d::CCLayer* dialog, ModalDialogCallback* owner, scene2d::CCLayer* animatedOwner = nullptr);
