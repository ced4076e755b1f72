// The dialog tests give the image picker in place of the OS's.
#pragma once

#include "host/devices/services/image_picker/image_picker_internal.h"

struct qvoImagePickerTestAccess {
  // Null restores the OS's.
  static void SetDialog(qvoImagePickerDialogFn dialog) {
    qvoImagePickerDialog = dialog ? dialog : qvoImagePickerDialog_platform;
  }
};
