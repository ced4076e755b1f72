/*
 * The binary interface shared by the host (qvo_release), the game module
 * (tolvane.q86) and the extension libraries. Every type that crosses between
 * them is defined here and nowhere else. Counts, hashes, flags and descriptor
 * numbers are 32-bit; every field that holds a pointer or a function is
 * pointer-sized (8 bytes on x86-64).
 */
#ifndef QVO_ABI_H
#define QVO_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Number of slots of the API record. */
#define QVO_API_SLOT_COUNT 546

/* Flag byte of an API slot. */
#define QVO_API_FLAG_RESULT_MASK 0x0F /* 0 none, 1 bool, 2 16-bit, 4 32-bit, 8 64-bit */
#define QVO_API_FLAG_CARRIED 0x10     /* handed to the thunk maker, no effect */
#define QVO_API_FLAG_GL 0x20          /* EGL or GL slot: answers 0 without a GL library */
#define QVO_API_FLAG_NO_LOCK 0x40     /* the thunk calls without the API lock */

/*
 * The host's API record. Receivers bind by hashing the names they need
 * (djb2, case-sensitive) and taking the function of the slot whose hash
 * matches.
 *
 * A game module binds `functions` (thunks back onto the host's own stack
 * while the game runs). An extension library binds `hostFunctions`, the
 * host's own functions, unwrapped: it gets no API lock and no stack switch,
 * which is safe only because extension bodies run on the OS thread.
 */
typedef struct qvoApiRecord {
  uint32_t count;                 /* QVO_API_SLOT_COUNT */
  const char* const* names;       /* always null: receivers bind by hash */
  const uint32_t* hashes;         /* count name hashes */
  void* const* functions;         /* count functions the receiver calls */
  const uint8_t* flags;           /* count flag bytes */
  void* const* hostFunctions;     /* count host functions */
} qvoApiRecord;

/* Exports of a game module. */
typedef const char* (*qvoAppEntryFn)(const qvoApiRecord* record);
#define QVO_APP_ENTRY_NAME "_QkAppEntry"
#define QVO_APP_VERSION_MAJOR_NAME "_QkAppVersionMajor"
#define QVO_APP_VERSION_MINOR_NAME "_QkAppVersionMinor"

/* Exports of an extension library. */
typedef const char* (*qvoExtMainFn)(const qvoApiRecord* record);
typedef int32_t (*qvoExtRegisterFn)(void);
#define QVO_EXT_MAIN_NAME "_QkMain"
#define QVO_EXT_REGISTER_NAME "RegisterExt"

/*
 * An extension's function table: an array of function pointers that the
 * extension registers and that a caller receives by copy. Sizes are given in
 * bytes; one entry is sizeof(void*) bytes.
 */
typedef void (*qvoExtFunction)(void);
typedef int32_t (*qvoExtInitFn)(void);
typedef void (*qvoExtTerminateFn)(void);

/*
 * A function that extension code runs on the host's OS thread
 * (qvoEdkThreadRunOnOSV): a 32-bit result and up to 12 argument words, each
 * read as a uintptr_t. A function that declares fewer parameters may be
 * passed: the calling convention lets it ignore the rest.
 */
typedef int32_t (*qvoEdkThreadFunction)(uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t,
                                        uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t, uintptr_t);

/* Descriptors handed to the game: a base plus a table slot. */
typedef int32_t qvoFile;       /* 1000-1031 */
typedef int32_t qvoSocket;     /* 3000-3031 */
typedef int32_t qvoThread;     /* 4000-4127 */
typedef int32_t qvoThreadLock; /* 5000-9095 */
typedef int32_t qvoThreadSem;  /* 6000-10095 */

/*
 * A file system of the application, mounted with qvoFileAddUserFileSys. The
 * host copies the table, so it may live on the caller's stack. Slots 0-8
 * are required; without `write` the drive is read-only; without `remove` a
 * delete fails. The host never calls `eof` nor the reserved slots. Every
 * callback runs as application code on the calling thread's application
 * stack and must not use the file API on the same file.
 */
typedef struct qvoFileUserFileSys {
  void* (*open)(const char* path, const char* mode);                        /* handle or null */
  int32_t (*read)(void* buffer, int32_t size, int32_t count, void* handle);  /* elements read */
  int32_t (*eof)(void* handle);
  int32_t (*seek)(void* handle, int32_t offset, int32_t whence);             /* 0 on success */
  int32_t (*tell)(void* handle);
  int32_t (*close)(void* handle);
  void* (*listOpen)(const char* path);                                       /* listing or null */
  int32_t (*listNext)(void* listing, char* out, int32_t size);               /* 0 with a name */
  int32_t (*listClose)(void* listing);
  int32_t (*write)(const void* buffer, int32_t size, int32_t count, void* handle);
  int32_t (*remove)(const char* path);                                       /* 0 on success */
  void (*reserved[5])(void);
} qvoFileUserFileSys;

/*
 * A thread's memory manager: qvoMalloc, qvoRealloc and qvoFree go through
 * it. A fresh thread's manager holds the host's base functions.
 */
typedef struct qvoUserMemMgr {
  void* (*allocate)(size_t size);
  void* (*resize)(void* pointer, size_t size);
  void (*release)(void* pointer);
} qvoUserMemMgr;

/* A callback of the callback registry: (system data, user data) -> result. */
typedef int32_t (*qvoCallback)(void* systemData, void* userData);
/* A callback bound to an instance, called with it first: a socket's events
 * (connect, accept, readable, writable) come with their socket. */
typedef int32_t (*qvoCallbackSpecific)(int32_t instance, void* systemData, void* userData);
/* Runs once after the callbacks of an event that extension code queued;
 * `result` is the last callback's result (0 when none ran). */
typedef int32_t (*qvoCallbackCompletion)(int32_t device, int32_t id, void* systemData, int32_t instance,
                                         int32_t result, void* userData);

/* The dialog extension's alert box: message, title, up to three button
 * captions (empty or null for none) and a final word, -1 until answered.
 * Its answer is the event of callback id 0, whose data is an answer
 * record: the second word is the index of the pressed button from 0. */
typedef struct qvoDialogAlert {
  const char* message;
  const char* title;
  const char* buttons[3];
  int32_t result;
} qvoDialogAlert;
typedef struct qvoDialogAnswer {
  int32_t callbackId;
  int32_t button;
} qvoDialogAnswer;

/* A directory listing of the file API, and an incremental SHA-1 of the
 * crypto API: opaque handles. */
typedef struct qvoFileList qvoFileList;
typedef struct qvoSHA1Context* qvoSHA1;

/* Streaming decompression: a handle 1-4 (0 is never valid), and the
 * caller's source of compressed bytes. The callback writes at most `length`
 * bytes to `destination` and returns how many it wrote; fewer than asked
 * ends the input for good. */
typedef int32_t qvoDecompressionHandle;
typedef struct qvoDecompReadRequest {
  void* destination;
  int32_t length;
} qvoDecompReadRequest;
typedef int32_t (*qvoDecompReadCallback)(qvoDecompReadRequest* request, void* userData);

/* A display mode as the window extension reports it. */
typedef struct qvoDisplayMode {
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel;
  int32_t refreshRate; /* Hz; 0 in a request matches any */
  int32_t reserved;    /* 0 */
} qvoDisplayMode;

/*
 * Sound channel callbacks (qvoSoundChannelRegister): each is called as
 * callback(event record, user data). End-sample and stop-audio callbacks run
 * on the registering thread inside its yield; generators run on the thread
 * that mixes, with direct calls into the host and no API lock.
 */
#define QVO_SOUND_CALLBACK_END_SAMPLE 0
#define QVO_SOUND_CALLBACK_GENERATE_AUDIO 1
#define QVO_SOUND_CALLBACK_STOP_AUDIO 2
#define QVO_SOUND_CALLBACK_GENERATE_STEREO_AUDIO 3

typedef struct qvoSoundEndSampleEvent {
  int32_t channel;
  int32_t repeatsLeft;     /* after the count-down; -1 for a channel that loops for ever */
  const int16_t* newData;  /* null on entry; the callback may set it */
  int32_t newSampleCount;  /* 0 on entry */
} qvoSoundEndSampleEvent;

typedef struct qvoSoundGenAudioEvent {
  int32_t channel;
  int16_t* target;            /* values to fill: left/right pairs when stereo */
  int32_t sampleCount;        /* samples (pairs) wanted */
  int32_t mix;                /* nonzero: add into target, clamped; 0: overwrite */
  const int16_t* sourceStart; /* the channel's current sample */
  int32_t sourceSampleCount;  /* samples left in the played block */
  int32_t reserved;
  uint8_t endSample;          /* 0 on entry; set to end the sound */
  uint8_t stereo;
} qvoSoundGenAudioEvent;

typedef struct qvoSoundStopAudioEvent {
  int32_t channel;
  int32_t reserved[3]; /* 0 */
} qvoSoundStopAudioEvent;

/* The qvoSoundRecord extension hands each captured block (mono, 16-bit) to
 * its callback on the capture thread; the samples live only for the call. */
typedef struct qvoSoundRecordEvent {
  const int16_t* samples;
  int32_t sampleCount;
  int32_t reserved; /* 0 */
} qvoSoundRecordEvent;
typedef int32_t (*qvoSoundRecordCallback)(qvoSoundRecordEvent* event, void* userData);

/*
 * An address of the socket API. The IPv4 address is always in network byte
 * order; the port is in network order too, except for game modules of
 * versions 2.0-2.4, whose records hold it in host order.
 */
#define QVO_INET_NAME_SIZE 128
#define QVO_INET_TEXT_SIZE 128
typedef struct qvoInetAddress {
  uint8_t nameFlag;               /* nonzero: the record carries `name`, not an address */
  char name[QVO_INET_NAME_SIZE];
  uint8_t shortForm;              /* with nameFlag: the text is '@' and at most six characters */
  uint32_t address;
  uint16_t port;
  char text[QVO_INET_TEXT_SIZE];  /* filled by qvoInetToString */
} qvoInetAddress;

/* A camera frame, the data of the camera extension's frame event. The
 * pixels stay valid until the next frame is copied or the camera stops. */
typedef struct qvoCameraFrame {
  void* data;
  int32_t width;
  int32_t height;
  int32_t pitch;     /* bytes per row */
  int32_t pixelType; /* as the game asked; 0xABCD: 16-bit 5-6-5 */
  int32_t reserved[2];
} qvoCameraFrame;

/* One file the image picker returned: its type (1 JPEG, 2 PNG, 3 BMP, 4 GIF,
 * 5 video, 7 unknown) and the text "raw://" + full path, size counting the
 * terminating zero. */
typedef struct qvoImagePickerResult {
  int32_t type;
  char* data;
  int32_t size;
  int32_t reserved;
} qvoImagePickerResult;

/* The name hashes are worked out by the compiler where C++ has a constant
 * name (an extension's id). */
#ifdef __cplusplus
#define QVO_ABI_CONSTEXPR constexpr
#else
#define QVO_ABI_CONSTEXPR
#endif

/* djb2 over a text: h = 5381, h = h * 33 + byte. */
static inline QVO_ABI_CONSTEXPR uint32_t qvoHashName(const char* text) {
  uint32_t h = 5381;
  for (; *text; ++text) h = h * 33u + (unsigned char)*text;
  return h;
}

/* djb2 with A-Z folded to lower case, continued from `h` (a settings key
 * is the section's hash continued over the setting's name). */
static inline QVO_ABI_CONSTEXPR uint32_t qvoHashNameFoldedFrom(uint32_t h, const char* text) {
  for (; *text; ++text) {
    unsigned c = (unsigned char)*text;
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    h = h * 33u + c;
  }
  return h;
}

/* djb2 with A-Z folded to lower case (extension names, settings keys). */
static inline QVO_ABI_CONSTEXPR uint32_t qvoHashNameFolded(const char* text) {
  return qvoHashNameFoldedFrom(5381, text);
}

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* QVO_ABI_H */
