/*
 * The property selectors of the devices' GetInt, SetInt and GetString
 * calls: one enum per device, which the host answers and the game asks by.
 * A selector missing from an enum still has its meaning on the host; it is
 * named here once a caller needs it.
 */
#ifndef QVO_PROPERTIES_H
#define QVO_PROPERTIES_H

/* qvoDeviceGetInt / qvoDeviceGetString; only the exit code can be set. */
enum qvoDeviceProperty {
  QVO_DEVICE_PROP_OS = 0,                     /* id, or its name */
  QVO_DEVICE_PROP_DEVICE_CLASS = 1,
  QVO_DEVICE_PROP_DEVICE = 2,                 /* id, or the device's name */
  QVO_DEVICE_PROP_LANGUAGE = 4,               /* the locale's language number */
  QVO_DEVICE_PROP_ENGINE_STATE = 5,
  QVO_DEVICE_PROP_ARCHITECTURE = 8,
  QVO_DEVICE_PROP_LOADER_VERSION = 9,
  QVO_DEVICE_PROP_LEFT_SOFT_KEY_POSITIVE = 11, /* which soft key the abstract keys take */
  QVO_DEVICE_PROP_OS_VERSION = 13,
  QVO_DEVICE_PROP_EXIT_CODE = 15,             /* set: this run's; get: the previous run's */
  QVO_DEVICE_PROP_SDK_VERSION = 19,
  QVO_DEVICE_PROP_LOCALE = 20,
  QVO_DEVICE_PROP_CRASH_CODE = 23,            /* the previous run's */
  QVO_DEVICE_PROP_PROCESSORS = 28,
  QVO_DEVICE_PROP_TIME_ZONE = 31,
  QVO_DEVICE_PROP_PROCESS_ID = 33,
};

/* qvoMemoryGetInt, of the calling thread's current heap; qvoMemorySetInt
 * sets only the heap id. */
enum qvoMemoryProperty {
  QVO_MEMORY_PROP_HEAP_ID = 0,      /* 0-7 */
  QVO_MEMORY_PROP_SIZE = 1,         /* as configured, bytes */
  QVO_MEMORY_PROP_FREE = 2,
  QVO_MEMORY_PROP_USED = 3,         /* size minus free */
  QVO_MEMORY_PROP_LARGEST_FREE = 4, /* the largest free block */
  QVO_MEMORY_PROP_FLAGS = 5,
};

/* qvoDebugGetInt / qvoDebugSetInt. */
enum qvoDebugProperty {
  QVO_DEBUG_PROP_FONT_SCALE = 4,  /* 1-40 */
  QVO_DEBUG_PROP_CHAR_WIDTH = 5,  /* 6 x scale, read only */
  QVO_DEBUG_PROP_LINE_HEIGHT = 6, /* 9 x scale, read only */
};

/* qvoSurfaceGetInt; nothing can be set. */
enum qvoSurfaceProperty {
  QVO_SURFACE_PROP_WIDTH = 0,
  QVO_SURFACE_PROP_HEIGHT = 1,
  QVO_SURFACE_PROP_PITCH = 2, /* bytes */
  QVO_SURFACE_PROP_PIXEL_TYPE = 3,
  QVO_SURFACE_PROP_DEVICE_WIDTH = 4,
  QVO_SURFACE_PROP_DEVICE_HEIGHT = 5,
  QVO_SURFACE_PROP_DEVICE_PIXEL_TYPE = 6,
  QVO_SURFACE_PROP_DEVICE_PITCH = 7,
  QVO_SURFACE_PROP_BLIT_DIRECTION = 8,
  QVO_SURFACE_PROP_ZERO_9 = 9,
  QVO_SURFACE_PROP_ONE_10 = 10,
  QVO_SURFACE_PROP_DEVICE_ROTATION = 11,
  QVO_SURFACE_PROP_DEVICE_WIDTH_ROUNDED = 12, /* up to the next size of the size list */
  QVO_SURFACE_PROP_DEVICE_HEIGHT_ROUNDED = 13,
  QVO_SURFACE_PROP_ZERO_14 = 14,
  QVO_SURFACE_PROP_ZERO_15 = 15,
};

/* qvoGLGetInt. */
enum qvoGLProperty {
  QVO_GL_PROP_GLES_VERSION = 0,      /* 0x200, or 0x101 for ES 1.x */
  QVO_GL_PROP_EGL_VERSION = 1,
  QVO_GL_PROP_CAN_LOSE_CONTEXT = 2,  /* non-zero: the GL events suspend and resume come */
};

/* qvoKeyboardGetInt / qvoKeyboardSetInt. */
enum qvoKeyboardProperty {
  QVO_KEYBOARD_HAS_NUMPAD = 0,
  QVO_KEYBOARD_HAS_ALPHA = 1,
  QVO_KEYBOARD_HAS_DIRECTION = 2,
  QVO_KEYBOARD_NUMPAD_ORIENTATION = 3,
  QVO_KEYBOARD_CHAR_INPUT = 4, /* 1 while characters are queued and sent */
};

/* qvoPointerGetInt / qvoPointerSetInt. */
enum qvoPointerProperty {
  QVO_POINTER_AVAILABLE = 0,
  QVO_POINTER_CURSOR = 1, /* get: 1 while the cursor is shown; set: non-zero hides it */
  /* 2 and 3 answer 1 and cannot be set. */
  QVO_POINTER_MULTI_TOUCH_AVAILABLE = 4,
};

/* qvoSoundGetInt / qvoSoundSetInt. */
enum qvoSoundProperty {
  QVO_SOUND_PROP_MASTER_VOLUME = 0,  /* 0-256 */
  QVO_SOUND_PROP_OUTPUT_RATE = 1,    /* Hz, read only */
  QVO_SOUND_PROP_DEFAULT_RATE = 2,   /* Hz of channels not set otherwise */
  QVO_SOUND_PROP_CHANNEL_COUNT = 3,  /* read only */
  QVO_SOUND_PROP_USED_CHANNELS = 4,  /* busy mask, bits from the channel count up set; read only */
  QVO_SOUND_PROP_AVAILABLE = 5,      /* read only */
  QVO_SOUND_PROP_VOLUME_DEFAULT = 6, /* the setting SoundVolDefault; read only */
  QVO_SOUND_PROP_STEREO = 7,         /* read only */
};

/* qvoSoundChannelGetInt / qvoSoundChannelSetInt. */
enum qvoSoundChannelProperty {
  QVO_SOUND_CHANNEL_PROP_PITCH = 0,   /* 16.16 of the default rate */
  QVO_SOUND_CHANNEL_PROP_RATE = 1,    /* Hz */
  QVO_SOUND_CHANNEL_PROP_USER = 2,    /* free for the game */
  QVO_SOUND_CHANNEL_PROP_VOLUME = 3,  /* 0-256 */
  QVO_SOUND_CHANNEL_PROP_PLAYING = 4, /* read only */
  QVO_SOUND_CHANNEL_PROP_PAUSED = 5,  /* read only */
};

/* qvoAudioGetInt / qvoAudioSetInt. */
enum qvoAudioProperty {
  QVO_AUDIO_VOLUME = 0,
  QVO_AUDIO_STATUS = 1,
  QVO_AUDIO_POSITION = 2,
  QVO_AUDIO_VOLUME_DEFAULT = 3,
  QVO_AUDIO_CHANNEL = 4,
  QVO_AUDIO_NUM_CHANNELS = 5,
  QVO_AUDIO_AVAILABLE = 6,
  QVO_AUDIO_PROPERTY_7 = 7,
  QVO_AUDIO_DURATION = 8,
  QVO_AUDIO_STREAMING = 9,
};

/* qvoVideoGetInt / qvoVideoSetInt. */
enum qvoVideoProperty {
  QVO_VIDEO_VOLUME = 0,
  QVO_VIDEO_STATUS = 1,
  QVO_VIDEO_POSITION = 2,
  QVO_VIDEO_VOLUME_DEFAULT = 3,
  QVO_VIDEO_AVAILABLE = 5,
};

/* qvoSocketGetInt / qvoSocketGetString. */
enum qvoSocketProperty {
  QVO_SOCKET_MAX_SOCKETS = 0,
  QVO_SOCKET_NETWORK_AVAILABLE = 1,
  QVO_SOCKET_PROPERTY_2 = 2, /* answers 1 */
  QVO_SOCKET_DOMAIN_NAME = 3,
  QVO_SOCKET_HOST_NAME = 4,
  QVO_SOCKET_HTTP_PROXY = 5, /* the system's HTTP proxy, host[:port]; empty here */
  QVO_SOCKET_PROPERTY_6 = 6, /* answers 1 */
};

/* qvoVibraGetInt / qvoVibraSetInt. */
enum qvoVibraProperty {
  QVO_VIBRA_PROP_ZERO = 0,      /* always 0 */
  QVO_VIBRA_PROP_ENABLED = 1,   /* 0 or 1 */
  QVO_VIBRA_PROP_THRESHOLD = 2, /* the lowest level that vibrates */
};

#endif /* QVO_PROPERTIES_H */
