#include "engine/video/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

#include "engine/video/Ffmpeg.h"
#include "engine/video/Mp4Info.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace engine {

namespace {

// The libraries' table: only reached once Open has found them loaded.
const Ffmpeg& F() {
  return *Ffmpeg::Get();
}

// Tolerance when comparing a picture's due time with the playback time: frame times summed in
// 32-bit floats land a hair early.
constexpr double kTimeEpsilon = 1e-6;

std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  F().av_strerror(error, text, sizeof text);
  return text;
}

// FFmpeg's own messages carry detail ours leave out; they go to the log as information, so the
// one warning per problem stays ours.
void ForwardLibraryLog(void* context, int level, const char* format, va_list args) {
  if (level > AV_LOG_ERROR) return;
  // Per thread: FFmpeg logs from whichever thread decodes; a line is gathered over calls.
  thread_local std::string line;
  thread_local int printPrefix = 1;
  char text[1024];
  F().av_log_format_line2(context, level, format, args, text, sizeof text, &printPrefix);
  line += text;
  if (!line.empty() && line.back() == '\n') {
    line.pop_back();
    Log::Info("ffmpeg: " + line);
    line.clear();
  }
}

// What opening a file found, kept process-wide (decoders on any thread share it) by path, with
// the file's size and modification time then: see VideoDecoder.
struct ProbedFile {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified;
  int width = 0;
  int height = 0;
  double duration = 0;
  double frameRate = 0;
  bool fromHeader = false;  // read from an MP4 header, not by opening the codec
};

struct ProbedFiles {
  std::mutex lock;
  std::map<std::string, ProbedFile, std::less<>> byPath;
};

ProbedFiles& Probed() {
  static ProbedFiles files;  // process-wide: see ProbedFile
  return files;
}

// The file's size and modification time, or false when they cannot be read.
bool Stamp(const std::filesystem::path& file, ProbedFile& stamp) {
  std::error_code error;
  stamp.size = std::filesystem::file_size(file, error);
  if (error) return false;
  stamp.modified = std::filesystem::last_write_time(file, error);
  return !error;
}

void InstallLibraryLog() {
  // Process-wide: FFmpeg has one log callback for the process.
  static std::once_flag once;
  std::call_once(once, [] { F().av_log_set_callback(ForwardLibraryLog); });
}

}  // namespace

struct VideoDecoder::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  // The converter's output: its SIMD paths write whole 16-pixel blocks past a row's end, so
  // rows get a padded stride and the buffer spare bytes at its end.
  std::vector<uint8_t> scratch;
  AVPacket* packet = nullptr;
  AVFrame* pending = nullptr;  // decoded, not yet due
  AVFrame* due = nullptr;      // due, not yet converted
  int stream = -1;
  AVRational timeBase{1, 1};
  int64_t origin = 0;  // the stream's first timestamp, so the first picture is due at 0
  double duration = 0;
  bool durationIsVideos = false;  // the header's length is the video stream's own
  double frameRate = 0;
  double pendingTime = 0;
  double lastTime = -1;  // time of the last picture decoded
  bool hasPending = false;
  bool draining = false;  // the file is read to its end; the codec gives what it holds
  bool ended = false;

  ~Impl() {
    F().sws_freeContext(scaler);
    F().av_frame_free(&pending);
    F().av_frame_free(&due);
    F().av_packet_free(&packet);
    F().avcodec_free_context(&codec);
    F().avformat_close_input(&format);
  }

  double TimeOf(const AVFrame* frame) {
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = frame->pts;
    if (pts == AV_NOPTS_VALUE) {
      return lastTime < 0 ? 0 : lastTime + (frameRate > 0 ? 1 / frameRate : 1.0 / 30);
    }
    return static_cast<double>(pts - origin) * av_q2d(timeBase);
  }
};

VideoDecoder::VideoDecoder(const std::filesystem::path& file) : VideoDecoder(file, Options{}) {}

VideoDecoder::VideoDecoder(const std::filesystem::path& file, Options options)
    : path_(file), options_(options) {
  ProbedFile stamp;
  const bool stamped = Stamp(path_, stamp);
  ProbedFiles& probed = Probed();
  if (stamped) {
    std::lock_guard lock(probed.lock);
    auto it = probed.byPath.find(path_.string());
    if (it != probed.byPath.end() && it->second.size == stamp.size &&
        it->second.modified == stamp.modified && (options_.headerFirst || !it->second.fromHeader)) {
      const ProbedFile& known = it->second;
      probe_ = Probe{known.width, known.height, known.duration, known.frameRate};
      return;
    }
  }
  if (options_.headerFirst && stamped) {
    if (const auto header = Mp4Info::ReadFile(path_)) {
      probe_ = Probe{header->width, header->height, header->duration, header->frameRate};
      stamp.width = header->width;
      stamp.height = header->height;
      stamp.duration = header->duration;
      stamp.frameRate = header->frameRate;
      stamp.fromHeader = true;
      std::lock_guard lock(probed.lock);
      probed.byPath.try_emplace(path_.string(), stamp);
      return;
    }
  }
  if (!Open() || !stamped) return;
  stamp.width = impl_->codec->width;
  stamp.height = impl_->codec->height;
  stamp.duration = impl_->duration;
  stamp.frameRate = impl_->frameRate;
  std::lock_guard lock(probed.lock);
  probed.byPath[path_.string()] = stamp;
}

bool VideoDecoder::EnsureOpen() {
  if (impl_) return true;
  if (!probe_) return false;
  probe_.reset();
  return Open();
}

VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open() {
  const std::string name = path_.string();
  auto refuse = [&](const std::string& why) {
    if (!warned_) Log::Warning("Video '" + name + "' cannot be played: " + why + ".");
    warned_ = true;
    return false;
  };
  if (!Ffmpeg::Get()) return refuse("the video libraries cannot be loaded");
  InstallLibraryLog();
  auto impl = std::make_unique<Impl>();

  AVDictionary* formatOptions = nullptr;
  F().av_dict_set(&formatOptions, "protocol_whitelist", "file", 0);
  // The "file:" prefix keeps a name with a colon in it from being read as another protocol.
  int result =
      F().avformat_open_input(&impl->format, ("file:" + name).c_str(), nullptr, &formatOptions);
  F().av_dict_free(&formatOptions);
  if (result < 0) return refuse(ErrorText(result));
  result = F().avformat_find_stream_info(impl->format, nullptr);
  if (result < 0) return refuse(ErrorText(result));

  const AVCodec* decoder = nullptr;
  impl->stream = F().av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (impl->stream < 0 || !decoder) return refuse("no video stream it can decode");
  AVStream* stream = impl->format->streams[impl->stream];
  for (unsigned i = 0; i < impl->format->nb_streams; ++i) {
    if (static_cast<int>(i) != impl->stream) impl->format->streams[i]->discard = AVDISCARD_ALL;
  }

  impl->codec = F().avcodec_alloc_context3(decoder);
  if (!impl->codec) return refuse("out of memory");
  result = F().avcodec_parameters_to_context(impl->codec, stream->codecpar);
  if (result < 0) return refuse(ErrorText(result));
  // Small videos: decoding stays on the calling thread, so timing is the same on every run.
  impl->codec->thread_count = 1;
  result = F().avcodec_open2(impl->codec, decoder, nullptr);
  if (result < 0) return refuse(ErrorText(result));
  if (impl->codec->width <= 0 || impl->codec->height <= 0) return refuse("no picture size");

  impl->packet = F().av_packet_alloc();
  impl->pending = F().av_frame_alloc();
  impl->due = F().av_frame_alloc();
  if (!impl->packet || !impl->pending || !impl->due) return refuse("out of memory");

  impl->timeBase = stream->time_base;
  impl->origin = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    impl->duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    impl->durationIsVideos = true;
  } else if (impl->format->duration != AV_NOPTS_VALUE && impl->format->duration > 0) {
    // The whole file's length: a longer sound track may be in it.
    impl->duration = static_cast<double>(impl->format->duration) / AV_TIME_BASE;
    impl->durationIsVideos = impl->format->nb_streams == 1;
  }
  const AVRational rate = F().av_guess_frame_rate(impl->format, stream, nullptr);
  if (rate.num > 0 && rate.den > 0) impl->frameRate = av_q2d(rate);

  impl_ = std::move(impl);
  return true;
}

void VideoDecoder::Close() {
  impl_.reset();
}

bool VideoDecoder::IsOpen() const {
  return impl_ != nullptr || probe_.has_value();
}

int VideoDecoder::videoWidth() const {
  return impl_ ? impl_->codec->width : probe_ ? probe_->width : 0;
}

int VideoDecoder::videoHeight() const {
  return impl_ ? impl_->codec->height : probe_ ? probe_->height : 0;
}

double VideoDecoder::duration() const {
  return impl_ ? impl_->duration : probe_ ? probe_->duration : 0;
}

double VideoDecoder::frameRate() const {
  return impl_ ? impl_->frameRate : probe_ ? probe_->frameRate : 0;
}

double VideoDecoder::framePeriod() const {
  const double rate = frameRate();
  return rate > 0 ? 1 / rate : 1.0 / 30;
}

bool VideoDecoder::endOfStream() const {
  if (!impl_) return !probe_;  // known but not open: nothing read yet
  return impl_->ended && !impl_->hasPending;
}

void VideoDecoder::Fail(const char* what, int error) {
  impl_->ended = true;
  Warn(what, error);
}

void VideoDecoder::Damaged(const char* what, int error) {
  // The pictures the codec already holds still come out; nothing more is read.
  impl_->draining = true;
  F().avcodec_send_packet(impl_->codec, nullptr);
  Warn(what, error);
}

void VideoDecoder::Warn(const char* what, int error) {
  damaged_ = true;
  if (warned_) return;
  warned_ = true;
  char at[32];
  std::snprintf(at, sizeof at, "%.2f", impl_->lastTime < 0 ? 0.0 : impl_->lastTime);
  Log::Warning("Video '" + path_.string() + "' is damaged: " + what + " after " + at + " s (" +
               ErrorText(error) + "); playback ends there.");
}

void VideoDecoder::CheckLength() {
  // A file cut short still ends cleanly at its last whole packet; only its header knows better.
  const Impl& impl = *impl_;
  if (impl.duration <= 0 || !impl.durationIsVideos) return;
  const double reached = impl.lastTime < 0 ? 0 : impl.lastTime + framePeriod();
  if (reached + framePeriod() / 2 >= impl.duration) return;
  damaged_ = true;
  if (warned_) return;
  warned_ = true;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f s of its %.2f s", reached, impl.duration);
  Log::Warning("Video '" + path_.string() + "' ends after " + text +
               ": the file is cut short or damaged.");
}

bool VideoDecoder::DecodeNext() {
  Impl& impl = *impl_;
  for (;;) {
    int result = F().avcodec_receive_frame(impl.codec, impl.pending);
    if (result == 0) {
      impl.pendingTime = impl.TimeOf(impl.pending);
      impl.lastTime = impl.pendingTime;
      impl.hasPending = true;
      return true;
    }
    if (result == AVERROR_EOF) {
      impl.ended = true;
      CheckLength();
      return false;
    }
    if (result != AVERROR(EAGAIN)) {
      Fail("a picture could not be decoded", result);
      return false;
    }
    if (impl.draining) {  // the codec wants input it cannot get any more
      impl.ended = true;
      CheckLength();
      return false;
    }
    result = F().av_read_frame(impl.format, impl.packet);
    if (result == AVERROR_EOF) {
      impl.draining = true;
      F().avcodec_send_packet(impl.codec, nullptr);
      continue;
    }
    if (result < 0) {
      Damaged("the file could not be read", result);
      continue;
    }
    if (impl.packet->stream_index != impl.stream) {
      F().av_packet_unref(impl.packet);
      continue;
    }
    if (impl.packet->flags & AV_PKT_FLAG_CORRUPT) {  // a short read: the file is cut inside it
      F().av_packet_unref(impl.packet);
      Damaged("the file ends inside a picture", AVERROR_INVALIDDATA);
      continue;
    }
    result = F().avcodec_send_packet(impl.codec, impl.packet);
    F().av_packet_unref(impl.packet);
    if (result < 0 && result != AVERROR(EAGAIN)) {
      Damaged("a packet could not be decoded", result);
      continue;
    }
  }
}

bool VideoDecoder::Advance(double seconds) {
  if (!EnsureOpen()) return false;
  if (frame_.index >= 0 && seconds + kTimeEpsilon < frame_.time) Rewind();
  bool found = false;
  double dueTime = 0;
  for (;;) {
    if (!impl_->hasPending && (impl_->ended || !DecodeNext())) break;
    if (impl_->pendingTime > seconds + kTimeEpsilon) break;
    F().av_frame_unref(impl_->due);
    F().av_frame_move_ref(impl_->due, impl_->pending);
    impl_->hasPending = false;
    dueTime = impl_->pendingTime;
    found = true;
  }
  if (!found) return false;
  frame_.time = dueTime;
  frame_.index = std::llround(dueTime / framePeriod());
  Convert();
  F().av_frame_unref(impl_->due);
  ++frame_.serial;
  return true;
}

void VideoDecoder::Convert() {
  Impl& impl = *impl_;
  const AVFrame* source = impl.due;
  const int width = options_.width > 0 ? options_.width : source->width;
  const int height = options_.height > 0 ? options_.height : source->height;
  impl.scaler = F().sws_getCachedContext(impl.scaler, source->width, source->height,
                                         static_cast<AVPixelFormat>(source->format), width, height,
                                         AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  frame_.width = width;
  frame_.height = height;
  frame_.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  if (!impl.scaler) {  // a pixel format the converter does not know: show black
    std::fill(frame_.rgba.begin(), frame_.rgba.end(), uint8_t{0});
    return;
  }
  constexpr int kAlign = 64;  // bytes
  const int row = width * 4;
  const int stride = (row + kAlign - 1) / kAlign * kAlign;
  impl.scratch.resize(static_cast<size_t>(stride) * static_cast<size_t>(height) + kAlign);
  uint8_t* planes[4] = {impl.scratch.data(), nullptr, nullptr, nullptr};
  int strides[4] = {stride, 0, 0, 0};
  F().sws_scale(impl.scaler, source->data, source->linesize, 0, source->height, planes, strides);
  for (int y = 0; y < height; ++y)
    std::memcpy(frame_.rgba.data() + static_cast<size_t>(y) * row,
                impl.scratch.data() + static_cast<size_t>(y) * stride, static_cast<size_t>(row));
}

void VideoDecoder::Rewind() {
  if (!impl_) return;  // not open (or not yet): nothing read, nothing to go back over
  Impl& impl = *impl_;
  if (F().av_seek_frame(impl.format, impl.stream, impl.origin, AVSEEK_FLAG_BACKWARD) >= 0) {
    F().avcodec_flush_buffers(impl.codec);
    F().av_frame_unref(impl.pending);
    impl.hasPending = false;
    impl.draining = false;
    impl.ended = false;
    impl.lastTime = -1;
  } else {
    // Some files cannot seek (a cut-off index); reading them afresh always works.
    Close();
    Open();
  }
  frame_.time = 0;
  frame_.index = -1;
}

}  // namespace engine
