// The registries of GL objects: the layer hands out its own handles (slot
// indices) and maps them to driver object names, so that callers keep
// their handles when the context is lost. A slot may keep a record of
// what it takes to build its object again. Slot 0 always exists and
// stands for no object; a slot whose driver name is 0 is free.
#pragma once

#include <cstddef>
#include <cstdint>

#include "module/engine/gl/gl_types.h"

struct QkGLObjectSlot {
  GLuint name;   // the driver object, 0 while the slot is free
  void* record;  // the kept record, owned; may be null
};

// What a kind of object does that the map cannot know.
struct QkGLObjectKind {
  int cacheRow;                       // the setting row that turns its records on
  void (*destroy)(GLuint name);       // deletes one driver object
  void* (*makeRecord)();              // an empty record, null when none can be made
  void (*freeRecord)(void* record);   // releases a record and what it holds
  GLuint (*rebuild)(void* record);    // a new driver object from the record
};

enum QkGLObjectMapFlag : uint8_t {
  QK_GL_MAP_STORAGE_NOT_OWNED = 1,  // the slot storage is never freed by the map
};

struct QkGLObjectMap {
  QkGLObjectSlot* items;
  int32_t count;
  int32_t capacity;
  uint8_t flags;
  const char* kindName;  // for diagnostics
  const QkGLObjectKind* kind;
};

// The six registries, empty until the layer starts.
extern QkGLObjectMap g_qkGLShaders;
extern QkGLObjectMap g_qkGLPrograms;
extern QkGLObjectMap g_qkGLTextures;
extern QkGLObjectMap g_qkGLBuffers;
extern QkGLObjectMap g_qkGLFramebuffers;
extern QkGLObjectMap g_qkGLRenderbuffers;

// Room for 150 slots, slot 0, the name.
void QkGLObjectMapInit(QkGLObjectMap* map, const char* name, const QkGLObjectKind* kind);
// Room for `needed` slots: a capacity below it becomes needed + 2 while it
// is 15 or less, else needed + an eighth of it; new slots are zeroed.
// False when the storage cannot grow (the map is unchanged).
bool QkGLObjectMapGrow(QkGLObjectMap* map, int64_t needed);
// Handles are registry indices ("ConsistentHandles").
bool QkGLObjectMappingOn();
// The handle for a new driver object: the first free slot, else a new one;
// with the kind's Cache row on, an empty record at once. 0 when no slot
// can be had (the caller deletes the object).
GLuint QkGLObjectMapAdd(QkGLObjectMap* map, GLuint name);
// Makes the slot of `handle` hold `name` (the map grows to handle + 1).
// False when it cannot grow.
bool QkGLObjectMapPlace(QkGLObjectMap* map, GLuint handle, GLuint name);
// The driver name of a handle: the slot's (0 for handles never made)
// while the mapping is on, else the handle itself.
GLuint QkGLObjectMapName(const QkGLObjectMap* map, GLuint handle);
// The handle names a live object.
bool QkGLObjectMapLive(const QkGLObjectMap* map, GLuint handle);
// Deletes the handle's driver object and its record; handles never made
// are ignored.
void QkGLObjectMapDelete(QkGLObjectMap* map, GLuint handle);
// The record of a live handle, made when it has none and `create` is set;
// null for handle 0, handles never made and when none can be made.
void* QkGLObjectMapRecord(QkGLObjectMap* map, GLuint handle, bool create);
// Suspend: objects without a record are deleted and their slots freed;
// `keep`, when given, sees each kept record before its object goes with
// the context.
void QkGLObjectMapSuspend(QkGLObjectMap* map, void (*keep)(void* record, GLuint name));
// Resume: each kept record builds its object again under the same handle.
void QkGLObjectMapResume(QkGLObjectMap* map);
// Layer end: every object deleted, every record released, the storage freed.
void QkGLObjectMapReleaseAll(QkGLObjectMap* map);
