#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}

namespace engine {

// The FFmpeg functions the engine calls, reached through this table. In the desktop build the
// libraries are opened on first use: a run that plays no video never loads them, nor the eighty
// or so libraries they bring (a tenth of the window's memory at the menu, and most of the
// program's start-up linking). Built with KB_FFMPEG_LINKED the table holds the linked functions.
struct Ffmpeg {
#define KB_FFMPEG_FUNCTIONS(X)     \
  X(av_dict_free)                  \
  X(av_dict_set)                   \
  X(av_find_best_stream)           \
  X(av_frame_alloc)                \
  X(av_frame_free)                 \
  X(av_frame_move_ref)             \
  X(av_frame_unref)                \
  X(av_guess_frame_rate)           \
  X(av_log_format_line2)           \
  X(av_log_set_callback)           \
  X(av_packet_alloc)               \
  X(av_packet_free)                \
  X(av_packet_unref)               \
  X(av_read_frame)                 \
  X(av_seek_frame)                 \
  X(av_strerror)                   \
  X(avcodec_alloc_context3)        \
  X(avcodec_flush_buffers)         \
  X(avcodec_free_context)          \
  X(avcodec_open2)                 \
  X(avcodec_parameters_to_context) \
  X(avcodec_receive_frame)         \
  X(avcodec_send_packet)           \
  X(avformat_close_input)          \
  X(avformat_find_stream_info)     \
  X(avformat_open_input)           \
  X(sws_freeContext)               \
  X(sws_getCachedContext)          \
  X(sws_scale)
#define KB_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
  KB_FFMPEG_FUNCTIONS(KB_FFMPEG_MEMBER)
#undef KB_FFMPEG_MEMBER

  // The table, loaded once for the process (safe from any thread); null when the libraries
  // cannot be opened, which the first call warns about once.
  static const Ffmpeg* Get();
};

}  // namespace engine
