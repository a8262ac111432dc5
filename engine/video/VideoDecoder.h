#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/video/VideoFrame.h"

namespace engine {

// Reads one video file: the first video stream is decoded and each picture converted to RGBA at
// the video's own size or a requested one. Pictures are given by presentation time: Advance(t)
// decodes up to the picture due at t and converts only that one (the late ones before it are
// dropped). Sound tracks are ignored. Decoding runs on the calling thread.
//
// A file that cannot be opened or holds no decodable video leaves the decoder closed (IsOpen()
// false) with one warning naming the file. Damaged data met later (a read or decode error, or a
// stream that stops short of the length its header gives) ends the stream there with one warning
// for the decoder's life; the pictures before it still play.
//
// Only local files are read: network and other protocols are refused, also when a file refers to
// them.
//
// What opening a file found (its size, length, rate) is kept for the process, keyed by the path
// with the file's size and modification time: a second decoder of the same unchanged file knows
// it at once and opens the file only when asked for pictures (Advance), so players that never
// decode (decoding switched off headless) do not pay FFmpeg's stream probing each time.
class VideoDecoder {
 public:
  // `width`/`height` of 0 keep the video's own size.
  struct Options {
    int width = 0;
    int height = 0;
    // For a player that may never decode: an MP4 file not known yet is known from its header
    // (size, length, rate, read without a codec) and FFmpeg opens at the first Advance.
    bool headerFirst = false;
  };

  explicit VideoDecoder(const std::filesystem::path& file);
  VideoDecoder(const std::filesystem::path& file, Options options);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  bool IsOpen() const;
  const std::filesystem::path& path() const { return path_; }

  // The stream's own picture size; 0 when not open.
  int videoWidth() const;
  int videoHeight() const;
  // Seconds, from the file's header; 0 when it does not say.
  double duration() const;
  // Pictures a second; 0 when unknown.
  double frameRate() const;
  // Seconds one picture is shown: 1 / frameRate (1/30 when the rate is unknown).
  double framePeriod() const;

  // Decodes up to the picture due at `seconds` (the last one whose time is not later). True when
  // the current picture changed. A time earlier than the current picture starts again from the
  // beginning.
  bool Advance(double seconds);
  // The current picture; empty before the first one is due.
  const VideoFrame& frame() const { return frame_; }
  // No picture follows the current one: the end of the file, or damaged data.
  bool endOfStream() const;
  // The stream ended on damaged data (warned once).
  bool damaged() const { return damaged_; }
  // Pictures from now on at width × height (0 × 0: the video's own size).
  void SetOutputSize(int width, int height) { options_ = {width, height}; }
  // Back to the start, for looping; the current picture stays until the next Advance.
  void Rewind();

 private:
  struct Impl;

  // What opening the file found, enough to answer before it is opened again.
  struct Probe {
    int width = 0;
    int height = 0;
    double duration = 0;
    double frameRate = 0;
  };

  bool Open();
  // Opens a decoder that so far only knows the file's probe; false when that fails now.
  bool EnsureOpen();
  void Close();
  // Decodes the next picture into the pending slot; false at the end or on damaged data.
  bool DecodeNext();
  // Damaged data the codec cannot go on from: the stream ends now.
  void Fail(const char* what, int error);
  // Damaged data in the file: what was decoded before it still plays, then the stream ends.
  void Damaged(const char* what, int error);
  void Warn(const char* what, int error);
  void CheckLength();
  void Convert();

  std::filesystem::path path_;
  Options options_;
  std::unique_ptr<Impl> impl_;
  std::optional<Probe> probe_;  // set while the file is known but not open
  VideoFrame frame_;
  bool damaged_ = false;
  bool warned_ = false;  // the one warning of this decoder's life was given
};

}  // namespace engine
