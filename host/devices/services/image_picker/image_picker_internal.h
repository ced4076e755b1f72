// Shared by the image picker and its tests.
#pragma once

#include "host/devices/services/image_picker/image_picker.h"

// The dialog the picker shows: the platform's, or a test's.
extern qvoImagePickerDialogFn qvoImagePickerDialog;
