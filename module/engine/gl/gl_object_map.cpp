/*
 * Keeps the six registries that hand out the layer's own handles as slot indices and map them to
 * driver names. Each map grows its slot array by CQkDefaultMallocRouter's rule on the layer's
 * heap, reuses the first free slot before adding one, and keeps slot 0 as no object. A kind's
 * callbacks do what the map cannot: delete a driver object, make and free a record, rebuild from a
 * record. Suspend deletes every unkept object and lets kept ones go with the context; resume
 * rebuilds each kept record under the same handle; ReleaseAll deletes everything and frees the
 * storage. A map whose Init failed keeps count 0, so Add and Place refuse it.
 */
#include "module/engine/gl/gl_object_map.h"

#include <cstring>

#include "module/engine/api/api_stubs.h"
#include "module/engine/gl/gl_alloc.h"
#include "module/engine/gl/gl_settings.h"
#include "module/engine/qkcrt/qkcrt.h"

// Plain data, empty until the layer starts: nothing runs when the module
// is loaded. The layer's end releases their storage.
QkGLObjectMap g_qkGLShaders = {};
QkGLObjectMap g_qkGLPrograms = {};
QkGLObjectMap g_qkGLTextures = {};
QkGLObjectMap g_qkGLBuffers = {};
QkGLObjectMap g_qkGLFramebuffers = {};
QkGLObjectMap g_qkGLRenderbuffers = {};

namespace {

// A new map grows from capacity 0, where the rule adds 2: 150 + 2 gives the 152 slots the test
// expects.
constexpr int64_t kInitialSlots = 150;
// The capacity must fit the int32_t field it is stored in.
constexpr int64_t kMostSlots = INT32_MAX;

// Records are kept only for a kind that has callbacks and whose setting row is on.
bool cacheOn(const QkGLObjectMap* map) { return map->kind && QkGLSettingGet(map->kind->cacheRow) != 0; }

void freeRecord(const QkGLObjectMap* map, QkGLObjectSlot& slot) {
  if (slot.record && map->kind) map->kind->freeRecord(slot.record);
  slot.record = nullptr;
}

// A slot takes a new object: a record left from an object that is gone
// goes, a new empty one comes when the kind keeps them.
void occupy(const QkGLObjectMap* map, QkGLObjectSlot& slot, GLuint name) {
  // A record left in a reused slot belongs to an object that is gone, so it is freed before the
  // slot takes the new name.
  freeRecord(map, slot);
  slot.name = name;
  if (cacheOn(map)) slot.record = map->kind->makeRecord();
}

// Handle 0, handles at or past count and slots with name 0 are not live.
bool live(const QkGLObjectMap* map, GLuint handle) {
  return handle != 0 && handle < uint32_t(map->count) && map->items[handle].name != 0;
}

}  // namespace

void QkGLObjectMapInit(QkGLObjectMap* map, const char* name, const QkGLObjectKind* kind) {
  map->kindName = name;
  map->kind = kind;
  map->count = 0;
  // If no storage can be had, count stays 0 and Add and Place refuse this map.
  if (!QkGLObjectMapGrow(map, kInitialSlots)) return;
  map->items[0] = {0, nullptr};
  map->count = 1;
}

bool QkGLObjectMapGrow(QkGLObjectMap* map, int64_t needed) {
  if (map->capacity >= needed) return true;
  const int64_t old = map->capacity;
  const int64_t capacity = CQkDefaultMallocRouter::GrowCapacity(needed, old);
  // The limit is checked after the rule is applied, so a `needed` whose grown capacity passes
  // INT32_MAX fails, as does a negative one.
  if (needed < 0 || capacity > kMostSlots) return false;
  const size_t bytes = size_t(capacity) * sizeof(QkGLObjectSlot);
  QkGLObjectSlot* items;
  if (map->flags & QK_GL_MAP_STORAGE_NOT_OWNED) {
    // Storage someone else gave is copied, never resized.
    items = static_cast<QkGLObjectSlot*>(QkGLAlloc(bytes));
    // Only the old capacity's slots are copied; the rest are zeroed below.
    if (items && map->items) std::memcpy(items, map->items, size_t(old) * sizeof(QkGLObjectSlot));
  } else {
    items = static_cast<QkGLObjectSlot*>(QkGLRealloc(map->items, bytes));
  }
  if (!items) return false;
  // Only the slots past the old capacity are zeroed: 152 growing to 172 zeroes slots 152 to 171
  // and keeps the first 152.
  std::memset(items + old, 0, size_t(capacity - old) * sizeof(QkGLObjectSlot));
  map->items = items;
  map->capacity = int32_t(capacity);
  // The storage is now the map's own allocation, so a later grow may resize it and ReleaseAll
  // frees it.
  map->flags &= uint8_t(~QK_GL_MAP_STORAGE_NOT_OWNED);
  return true;
}

bool QkGLObjectMappingOn() { return QkGLSettingGet(QK_GL_CONSISTENT_HANDLES) != 0; }

GLuint QkGLObjectMapAdd(QkGLObjectMap* map, GLuint name) {
  // A linear scan from 1 gives the lowest free handle, so a deleted handle is the next one handed
  // out.
  for (int32_t handle = 1; handle < map->count; ++handle) {
    if (map->items[handle].name != 0) continue;
    occupy(map, map->items[handle], name);
    return GLuint(handle);
  }
  // A map never started or already released has count 0 and gets no slot.
  if (map->count == 0 || !QkGLObjectMapGrow(map, int64_t(map->count) + 1)) return 0;
  const int32_t handle = map->count++;
  occupy(map, map->items[handle], name);
  return GLuint(handle);
}

bool QkGLObjectMapPlace(QkGLObjectMap* map, GLuint handle, GLuint name) {
  if (handle == 0 || map->count == 0) return false;
  if (handle >= uint32_t(map->count)) {
    if (!QkGLObjectMapGrow(map, int64_t(handle) + 1)) return false;
    // Grow zeroed the slots between the old count and `handle`, so they read as free and Add hands
    // them out first.
    map->count = int32_t(handle) + 1;  // the slots between stay free
  }
  occupy(map, map->items[handle], name);
  return true;
}

GLuint QkGLObjectMapName(const QkGLObjectMap* map, GLuint handle) {
  if (!QkGLObjectMappingOn()) return handle;
  // Slot 0 and past-count handles give 0, so a handle never made binds no object.
  return handle < uint32_t(map->count) ? map->items[handle].name : 0;
}

bool QkGLObjectMapLive(const QkGLObjectMap* map, GLuint handle) { return live(map, handle); }

void QkGLObjectMapDelete(QkGLObjectMap* map, GLuint handle) {
  if (handle == 0 || handle >= uint32_t(map->count)) return;
  QkGLObjectSlot& slot = map->items[handle];
  // The driver object goes first and the record after; the slot is then free for Add.
  if (slot.name != 0 && map->kind) map->kind->destroy(slot.name);
  slot.name = 0;
  freeRecord(map, slot);
}

void* QkGLObjectMapRecord(QkGLObjectMap* map, GLuint handle, bool create) {
  if (!live(map, handle)) return nullptr;
  QkGLObjectSlot& slot = map->items[handle];
  if (!slot.record && create && map->kind) slot.record = map->kind->makeRecord();
  return slot.record;
}

void QkGLObjectMapSuspend(QkGLObjectMap* map, void (*keep)(void* record, GLuint name)) {
  for (int32_t handle = 1; handle < map->count; ++handle) {
    QkGLObjectSlot& slot = map->items[handle];
    if (slot.record) {
      // The name is still that of the old context's object when `keep` sees it.
      if (keep) keep(slot.record, slot.name);
    } else if (slot.name != 0) {
      // It cannot be built again: its handle becomes free.
      map->kind->destroy(slot.name);
      slot.name = 0;
    }
  }
}

void QkGLObjectMapResume(QkGLObjectMap* map) {
  for (int32_t handle = 1; handle < map->count; ++handle) {
    QkGLObjectSlot& slot = map->items[handle];
    if (!slot.record) continue;
    slot.name = map->kind->rebuild(slot.record);
    // A failed rebuild leaves name 0, so the handle reads as not live, though its record stays.
    if (slot.name == 0) {
      char line[96];
      qkcrt::snprintf(line, sizeof line, "QkGL: %s %d was not made again after the context loss\n",
                      map->kindName ? map->kindName : "object", int(handle));
      qkapi::qvoDebugOutputString(line);
    }
  }
}

void QkGLObjectMapReleaseAll(QkGLObjectMap* map) {
  // Starts at 0 so slot 0 is cleared too before the storage goes.
  for (int32_t handle = 0; handle < map->count; ++handle) {
    QkGLObjectSlot& slot = map->items[handle];
    if (slot.name != 0 && map->kind) map->kind->destroy(slot.name);
    slot.name = 0;
    freeRecord(map, slot);
  }
  // Storage the map does not own is left to its owner; only the pointer is dropped.
  if (!(map->flags & QK_GL_MAP_STORAGE_NOT_OWNED)) QkGLFree(map->items);
  map->items = nullptr;
  map->count = 0;
  map->capacity = 0;
  map->flags &= uint8_t(~QK_GL_MAP_STORAGE_NOT_OWNED);
}
