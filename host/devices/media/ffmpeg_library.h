// FFmpeg's libraries, loaded when the first media graph is made instead of
// with the host: they and the hundred-odd libraries they pull in would
// otherwise add to every start, music or not.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Every FFmpeg function the media graph calls, by the library that has it.
#define QVO_FFMPEG_FUNCTIONS(X)                                                                              \
  X(avutil, av_channel_layout_copy)                                                                          \
  X(avutil, av_channel_layout_default)                                                                       \
  X(avutil, av_channel_layout_uninit)                                                                        \
  X(avutil, av_frame_alloc)                                                                                  \
  X(avutil, av_frame_free)                                                                                   \
  X(avutil, av_frame_unref)                                                                                  \
  X(avutil, av_free)                                                                                         \
  X(avutil, av_freep)                                                                                        \
  X(avutil, av_log_set_level)                                                                                \
  X(avutil, av_malloc)                                                                                       \
  X(avutil, av_rescale_q)                                                                                    \
  X(avcodec, av_packet_alloc)                                                                                \
  X(avcodec, av_packet_free)                                                                                 \
  X(avcodec, av_packet_unref)                                                                                \
  X(avcodec, avcodec_alloc_context3)                                                                         \
  X(avcodec, avcodec_flush_buffers)                                                                          \
  X(avcodec, avcodec_free_context)                                                                           \
  X(avcodec, avcodec_open2)                                                                                  \
  X(avcodec, avcodec_parameters_to_context)                                                                  \
  X(avcodec, avcodec_receive_frame)                                                                          \
  X(avcodec, avcodec_send_packet)                                                                            \
  X(avformat, av_find_best_stream)                                                                           \
  X(avformat, av_read_frame)                                                                                 \
  X(avformat, av_seek_frame)                                                                                 \
  X(avformat, avformat_alloc_context)                                                                        \
  X(avformat, avformat_close_input)                                                                          \
  X(avformat, avformat_find_stream_info)                                                                     \
  X(avformat, avformat_open_input)                                                                           \
  X(avformat, avio_alloc_context)                                                                            \
  X(avformat, avio_context_free)                                                                             \
  X(swresample, swr_alloc_set_opts2)                                                                         \
  X(swresample, swr_convert)                                                                                 \
  X(swresample, swr_free)                                                                                    \
  X(swresample, swr_get_out_samples)                                                                         \
  X(swresample, swr_init)                                                                                    \
  X(swscale, sws_freeContext)                                                                                \
  X(swscale, sws_getCachedContext)                                                                           \
  X(swscale, sws_scale)

// One function pointer per entry of QVO_FFMPEG_FUNCTIONS, named after the FFmpeg function and
// typed by decltype from its declaration in the included headers, so a call through the table is
// checked against the real signature. The same list drives load in ffmpeg_library.cpp, which looks
// each name up in the library named in its first column. A missing symbol leaves that field null
// and makes qvoFfmpegLibrary return null for every call. Adding a function takes one X line, whose
// library must be a name in g_libraries or handleOf finds no handle.
struct qvoFfmpeg {
// Expands each X(library, name) into one field. The library argument is unused here and matters
// only to the lookup in load, and the field order follows the list.
#define QVO_FFMPEG_FIELD(library, name) decltype(&::name) name;
  // The table is filled once, under the call_once in qvoFfmpegLibrary. Callers reach a function as
  // table->name(...) only after checking that qvoFfmpegLibrary did not return null.
  QVO_FFMPEG_FUNCTIONS(QVO_FFMPEG_FIELD)
#undef QVO_FFMPEG_FIELD
};

// The functions, the libraries loaded by the first call (from any thread;
// others wait for that load); null when a library or a function is
// missing, for this and every later call (media then plays nothing).
const qvoFfmpeg* qvoFfmpegLibrary();

// Waits for the thread of qvoMediaLoadLibrariesAhead, if one was started.
void qvoFfmpegEndLoadAhead();
