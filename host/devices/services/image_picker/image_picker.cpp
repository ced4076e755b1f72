#include "host/devices/services/image_picker/image_picker.h"
#include "host/devices/services/image_picker/image_picker_internal.h"

#include <filesystem>

#include "host/core/debug/debug.h"
#include "host/core/error/error.h"
#include "host/core/ext/ext_kit.h"
#include "host/core/ext/ext_registry.h"
#include "host/core/util/qvo_string.h"

// Starts as the platform dialog; tests swap it through their access struct, and Pick always calls
// through this pointer.
qvoImagePickerDialogFn qvoImagePickerDialog = qvoImagePickerDialog_platform;

namespace {

struct TypeByExtension {
  int32_t type;
  const char* extension;
};
// Searched in this order; the first that ends the path wins.
constexpr TypeByExtension kTypes[] = {
    {QVO_IMAGEPICKER_JPEG, ".jpg"},  {QVO_IMAGEPICKER_JPEG, ".jpeg"}, {QVO_IMAGEPICKER_PNG, ".png"},
    {QVO_IMAGEPICKER_BMP, ".bmp"},   {QVO_IMAGEPICKER_GIF, ".gif"},   {QVO_IMAGEPICKER_VIDEO, ".3gp"},
    {QVO_IMAGEPICKER_VIDEO, ".mp4"}, {QVO_IMAGEPICKER_VIDEO, ".avi"}, {QVO_IMAGEPICKER_VIDEO, ".m4v"},
    {QVO_IMAGEPICKER_VIDEO, ".divx"},
};

constexpr qvoImagePickerFilter kAll = {"All (*.*)", "*.*"};
// Indexed by kind 0-6, so the entries must stay in kind order and number QVO_IMAGE_PICKER_KINDS.
constexpr qvoImagePickerFilter kFirstFilter[QVO_IMAGE_PICKER_KINDS] = {
    kAll,
    {"Jpeg File (*.jpg; *.jpeg)", "*.jpg;*.jpeg"},
    {"Portable Network Graphics (*.png)", "*.png"},
    {"Bitmap File (*.bmp)", "*.bmp"},
    {"Graphics Interface Format (*.gif)", "*.gif"},
    {"Video File (*.mp4 *.mpeg *.gp3)", "*.mp4;*.mpeg;*.gp3"},
    {"Image File (*.jpg *.gif *.png *.bmp)", "*.jpg;*.jpeg;*.gif;*.png;*.bmp"},
};

// The extension's globals block: the results so far.
struct PickerGlobals {
  // Each entry's data is a heap block owned here and freed by clearResults.
  qvoImagePickerResult* results;
  int32_t count;
  int32_t capacity;
};

// One block per extension id; every caller here handles a null block.
PickerGlobals* pickerGlobals() {
  return static_cast<PickerGlobals*>(qvoEdkGlobalsGet(uint32_t(QVO_IMAGE_PICKER_EXT_ID)));
}

constexpr auto pickerFail = qvoHostExtFail<QVO_IMAGE_PICKER_EXT_ID>;

// Compares the last m characters with the suffix after lowering both, so "IMG.JPG" matches ".jpg";
// an empty text or suffix, or a suffix longer than the text, never matches.
bool endsWithFolded(const char* text, const char* suffix) {
  const size_t n = qvoStrLen(text), m = qvoStrLen(suffix);
  if (n == 0 || m == 0 || m > n) return false;
  for (size_t i = 0; i < m; ++i)
    if (qvoToLower(text[n - m + i]) != qvoToLower(suffix[i])) return false;
  return true;
}

// Frees every result's data and then the array, and zeroes the counters so the next append starts
// afresh; a null block is ignored.
void clearResults(PickerGlobals* g) {
  if (!g) return;
  for (int32_t i = 0; i < g->count; ++i) qvoEdkFreeOS(g->results[i].data);
  qvoEdkFreeOS(g->results);
  g->results = nullptr;
  g->count = g->capacity = 0;
}

// Appends the result of one path; false (MEM recorded) without memory.
bool addResult(PickerGlobals* g, const std::string& path) {
  if (g->count == g->capacity) {
    // Grows by one: picks are few and small.
    void* grown = qvoEdkReallocOS(g->results, uint32_t(sizeof(qvoImagePickerResult) * size_t(g->capacity + 1)), 0);
    if (!grown) {
      pickerFail(QVO_IMAGEPICKER_ERR_MEM, "QVO_IMAGEPICKER_ERR_MEM");
      return false;
    }
    g->results = static_cast<qvoImagePickerResult*>(grown);
    ++g->capacity;
  }
  const std::string text = "raw://" + path;
  auto* data = static_cast<char*>(qvoEdkMallocOS(uint32_t(text.size() + 1), 0));
  if (!data) {
    pickerFail(QVO_IMAGEPICKER_ERR_MEM, "QVO_IMAGEPICKER_ERR_MEM");
    return false;
  }
  qvoStrLCopy(data, text.c_str(), text.size() + 1);
  // The count rises only after both allocations succeeded, so a failure leaves no half-made entry.
  qvoImagePickerResult& result = g->results[g->count++];
  result.type = qvoImagePickerTypeOf(data);
  result.data = data;
  result.size = int32_t(text.size() + 1);
  result.reserved = 0;
  return true;
}

// The error code is dropped: a path that cannot be examined counts as a file and becomes one
// result.
bool isFolder(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_directory(path, ignored);
}

int32_t pickerInit() {
  clearResults(pickerGlobals());
  return 0;
}

void pickerTerminate() { clearResults(pickerGlobals()); }

const qvoExtFunction kImagePickerFunctions[QVO_IMAGE_PICKER_FUNCTION_COUNT] = {
    qvoExtEntry(qvoHostExtGetErrorString<QVO_IMAGE_PICKER_EXT_ID>),
    qvoExtEntry(qvoHostExtGetError<QVO_IMAGE_PICKER_EXT_ID>),
    qvoExtEntry(qvoImagePickerPick),
    qvoExtEntry(qvoImagePickerCapture),
    qvoExtEntry(qvoImagePickerGetCount),
    qvoExtEntry(qvoImagePickerGetResult),
    qvoExtEntry(qvoImagePickerClear),
    qvoExtEntry(qvoImagePickerSaveToGallery),
};
const uint32_t kImagePickerFlags[QVO_IMAGE_PICKER_FUNCTION_COUNT] = {};

}  // namespace

// Registered with no second name, the init and terminate hooks above, and a globals block the size
// of PickerGlobals.
const qvoExtBuiltin qvoImagePickerExtension = {
    QVO_IMAGE_PICKER_EXT_NAME, nullptr,    kImagePickerFunctions, sizeof kImagePickerFunctions,
    kImagePickerFlags,         pickerInit, pickerTerminate,       sizeof(PickerGlobals)};

int32_t qvoImagePickerTypeOf(const char* path) {
  // A path with no dot is unknown before any suffix is tried, as "/p/jpg" is.
  if (!path || !qvoStrChr(path, '.')) return QVO_IMAGEPICKER_UNKNOWN;
  for (const TypeByExtension& entry : kTypes)
    if (endsWithFolded(path, entry.extension)) return entry.type;
  return QVO_IMAGEPICKER_UNKNOWN;
}

std::vector<qvoImagePickerFilter> qvoImagePickerFilters(int32_t kind) {
  if (kind < 0 || kind >= QVO_IMAGE_PICKER_KINDS) return {};
  // Kinds 0 and 6 get their own filter alone; kinds 1-5 get theirs followed by kAll, e.g. kind 1
  // gives the Jpeg filter and then "All (*.*)".
  if (kind == 0 || kind == 6) return {kFirstFilter[kind]};
  return {kFirstFilter[kind], kAll};
}

int32_t qvoImagePickerPick(int32_t kind, int32_t maxCount) {
  // Only the reserved kind 7 and a negative count record PARAM; any other kind outside 0-6 fails
  // at the next check with nothing recorded.
  if (kind == QVO_IMAGE_PICKER_BAD_KIND || maxCount < 0) {
    pickerFail(QVO_IMAGEPICKER_ERR_PARAM, "QVO_IMAGEPICKER_ERR_PARAM");
    return -1;
  }
  if (kind < 0 || kind >= QVO_IMAGE_PICKER_KINDS) return -1;
  PickerGlobals* g = pickerGlobals();
  if (!g) return -1;
  std::vector<std::string> items;
  // maxCount only chooses single or multiple selection: 0 and 5 both open a multiple-selection
  // dialog, and the number of results is what the dialog returns.
  if (!qvoImagePickerDialog(kind, maxCount != 1, &items) || items.empty()) {
    pickerFail(QVO_IMAGEPICKER_ERR_CANCELLED, "QVO_IMAGEPICKER_ERR_CANCELLED");
    return 0;
  }
  const std::string& first = items[0];
  // A single path over the limit is only traced; no error is recorded.
  if (first.size() > QVO_IMAGE_PICKER_MAX_PATH) {
    qvoDebugTraceFormat("File path longer than %d: %s", int(QVO_IMAGE_PICKER_MAX_PATH), first.c_str());
    return -1;
  }
  int32_t added = 0;
  // A first item that is not a folder is the one picked file; after a folder, each following item
  // is a name joined to it.
  if (!isFolder(first)) return addResult(g, first) ? 1 : -1;
  for (size_t i = 1; i < items.size(); ++i) {
    const std::string& name = items[i];
    // An empty name ends the list; the results added before it stay.
    if (name.empty()) break;
    const size_t length = first.size() + name.size() + 7;
    if (length > QVO_IMAGE_PICKER_MAX_PATH) {
      qvoDebugTraceFormat("File path longer than %d (%d): %s//%s", int(QVO_IMAGE_PICKER_MAX_PATH), int(length), first.c_str(),
                name.c_str());
      pickerFail(QVO_IMAGEPICKER_ERR_MEM, "QVO_IMAGEPICKER_ERR_MEM");
      return -1;
    }
    // Folder and name are joined with this host's separator.
    if (!addResult(g, first + "/" + name)) return -1;
    ++added;
  }
  return added;
}

int32_t qvoImagePickerCapture(int32_t kind, int32_t count) {
  // A bad kind or count records PARAM, anything else UNSUPPORTED; either way the result is -1.
  if (kind == QVO_IMAGE_PICKER_BAD_KIND || count < 0)
    pickerFail(QVO_IMAGEPICKER_ERR_PARAM, "QVO_IMAGEPICKER_ERR_PARAM");
  else
    pickerFail(QVO_IMAGEPICKER_ERR_UNSUPPORTED, "QVO_IMAGEPICKER_ERR_UNSUPPORTED");
  return -1;
}

int32_t qvoImagePickerGetCount() {
  const PickerGlobals* g = pickerGlobals();
  return g ? g->count : 0;
}

const qvoImagePickerResult* qvoImagePickerGetResult(int32_t index) {
  const PickerGlobals* g = pickerGlobals();
  // An out-of-range index records PARAM and gives null; the pointer returned stays valid only
  // until the next append or clear, which can reallocate or free the array.
  if (!g || g->count == 0 || index < 0 || index >= g->count) {
    pickerFail(QVO_IMAGEPICKER_ERR_PARAM, "QVO_IMAGEPICKER_ERR_PARAM");
    return nullptr;
  }
  return &g->results[index];
}

int32_t qvoImagePickerClear() {
  clearResults(pickerGlobals());
  return 0;
}

// Returns 1, unlike the other calls' -1, after recording UNAVAIL.
int32_t qvoImagePickerSaveToGallery() {
  pickerFail(QVO_IMAGEPICKER_ERR_UNAVAIL, "save to gallery is only supported on iOS");
  return 1;
}
