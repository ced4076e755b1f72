// The image-picker extension: the user picks image or video files in the
// desktop's open-file dialog; each picked file becomes a result whose data
// is "raw://" and the file's full path, so that the game opens it with the
// file API. Results accumulate until the game clears them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "abi/qvo_abi.h"
#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"

#define QVO_IMAGE_PICKER_EXT_NAME "qvoImagePicker"

enum qvoImagePickerErrorCode : int32_t {
  QVO_IMAGEPICKER_ERR_PARAM = 1,
  QVO_IMAGEPICKER_ERR_UNAVAIL = 5,
  QVO_IMAGEPICKER_ERR_UNSUPPORTED = 7,
  QVO_IMAGEPICKER_ERR_MEM = 8,
  QVO_IMAGEPICKER_ERR_CANCELLED = 1001,
};

enum qvoImagePickerType : int32_t {
  QVO_IMAGEPICKER_JPEG = 1,
  QVO_IMAGEPICKER_PNG = 2,
  QVO_IMAGEPICKER_BMP = 3,
  QVO_IMAGEPICKER_GIF = 4,
  QVO_IMAGEPICKER_VIDEO = 5,
  QVO_IMAGEPICKER_UNKNOWN = 7,
};

constexpr int QVO_IMAGE_PICKER_FUNCTION_COUNT = 8;
constexpr int32_t QVO_IMAGE_PICKER_KINDS = 7;       // kinds of files 0-6
constexpr int32_t QVO_IMAGE_PICKER_BAD_KIND = 7;    // refused with PARAM
constexpr size_t QVO_IMAGE_PICKER_MAX_PATH = 128;

// ---- the extension's table, in slot order -----------------------------------------------------
// The number of results added, 0 when cancelled, -1 on failure.
int32_t qvoImagePickerPick(int32_t kind, int32_t maxCount);
int32_t qvoImagePickerCapture(int32_t kind, int32_t count);  // unsupported here
int32_t qvoImagePickerGetCount();
const qvoImagePickerResult* qvoImagePickerGetResult(int32_t index);
int32_t qvoImagePickerClear();
int32_t qvoImagePickerSaveToGallery();

// ---- the host's side --------------------------------------------------------------------------
constexpr int32_t QVO_IMAGE_PICKER_EXT_ID = qvoExtIdOf(QVO_IMAGE_PICKER_EXT_NAME);
// The type of a path by its extension (case-blind), QVO_IMAGEPICKER_UNKNOWN
// for any other.
int32_t qvoImagePickerTypeOf(const char* path);
// Description and pattern pairs of the dialog's filter for a kind 0-6.
struct qvoImagePickerFilter {
  const char* description;
  const char* patterns;  // separated by ';'
};
std::vector<qvoImagePickerFilter> qvoImagePickerFilters(int32_t kind);

// ---- the platform part ------------------------------------------------------------------------
// The modal open-file dialog. False when it was cancelled or could not be
// shown. Otherwise `items` holds either the one picked file's full path,
// or a folder followed by the names of the files picked in it.
bool qvoImagePickerDialog_platform(int32_t kind, bool multiple, std::vector<std::string>* items);

// ---- tests ---------------------------------------------------------------------------------------
using qvoImagePickerDialogFn = bool (*)(int32_t kind, bool multiple, std::vector<std::string>* items);

// The built-in extension qvoImagePicker.
extern const qvoExtBuiltin qvoImagePickerExtension;
