// The dialog tests give the image picker in place of the OS's.
#pragma once

#include "host/devices/services/image_picker/image_picker.h"

void qvoImagePickerSetDialogForTest(qvoImagePickerDialogFn dialog);  // null restores
