/*
 * Makes small video files for the video tests and checks the pictures that come back. A painter
 * fills one RGBA buffer per picture, which is converted to YUV, encoded as MPEG-4 and written into
 * a container through FFmpeg. Painters are plain function objects and can wrap each other, which
 * is how noise is laid over solid colours. On the reading side, a surface copies the last picture
 * it was given and compares its centre with an expected colour, leaving room for the loss in
 * coding.
 */
#include "tests/engine/video/TestVideos.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "engine/math/Random.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace videotest {

namespace {

// FFmpeg reports failure as a negative number, so zero and positive results pass. Throwing lets
// WriteVideo stop at any step while its Encoder cleans up.
void Check(int result, const char* what) {
  if (result < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(result, text, sizeof text);
    throw std::runtime_error(std::string(what) + ": " + text);
  }
}

// Owns the FFmpeg objects of one file being written. They all start as null and the free calls
// accept null, so the destructor works however far the setup got.
struct Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  // Belongs to format and is freed with it, so the destructor does not free it by itself.
  AVStream* stream = nullptr;
  AVFrame* picture = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;

  ~Encoder() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&codec);
    if (format) {
      // The file handle hangs on format, so it has to be closed before format is freed.
      avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends `frame` (nullptr: the end) and writes what the encoder gives back.
  void Encode(AVFrame* frame) {
    Check(avcodec_send_frame(codec, frame), "send picture");
    // One picture may give no packet or several. EAGAIN means the encoder wants another picture
    // first; EOF comes once the encoder has been drained after the null frame.
    for (;;) {
      const int result = avcodec_receive_packet(codec, packet);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
      Check(result, "encode");
      // The encoder counts in pictures (1/fps), but the container may have chosen another unit for
      // the stream when the header was written.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // Takes over the packet's data and leaves the packet blank, so the same one can be filled
      // again.
      Check(av_interleaved_write_frame(format, packet), "write packet");
    }
  }
};

}  // namespace

// The order is fixed by FFmpeg: set up and open the encoder, copy its parameters to the stream,
// write the header, then the pictures, then the trailer. The file is closed when e goes out of
// scope, also when something throws.
void WriteVideo(const std::filesystem::path& file, const VideoRecipe& recipe) {
  Encoder e;
  const std::string name = file.string();
  // The container is named outright, so the file's extension has no say in it: a name ending in
  // .mkv can hold an AVI.
  Check(avformat_alloc_output_context2(&e.format, nullptr, recipe.container, name.c_str()),
        "container");
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) throw std::runtime_error("no MPEG-4 encoder");
  e.stream = avformat_new_stream(e.format, nullptr);
  e.codec = avcodec_alloc_context3(codec);
  e.packet = av_packet_alloc();
  e.picture = av_frame_alloc();
  if (!e.stream || !e.codec || !e.packet || !e.picture) throw std::runtime_error("out of memory");

  e.codec->width = recipe.width;
  e.codec->height = recipe.height;
  // One tick is one picture, which is why the picture number can serve as its timestamp below.
  e.codec->time_base = AVRational{1, recipe.fps};
  e.codec->framerate = AVRational{recipe.fps, 1};
  e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  e.codec->gop_size = 4;
  e.codec->max_b_frames = 0;
  // A fixed fine quantiser keeps flat colours close to what was painted.
  e.codec->flags |= AV_CODEC_FLAG_QSCALE;
  e.codec->global_quality = FF_QP2LAMBDA * 2;
  e.codec->thread_count = 1;
  // Some containers keep the codec's setup data in their own header. The encoder has to know this
  // before it is opened.
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(e.codec, codec, nullptr), "open encoder");
  // Done after opening, because opening is what fills in the setup data copied here.
  Check(avcodec_parameters_from_context(e.stream->codecpar, e.codec), "stream parameters");
  e.stream->time_base = e.codec->time_base;
  Check(avio_open(&e.format->pb, name.c_str(), AVIO_FLAG_WRITE), "open file");
  Check(avformat_write_header(e.format, nullptr), "header");

  e.picture->format = AV_PIX_FMT_YUV420P;
  e.picture->width = recipe.width;
  e.picture->height = recipe.height;
  Check(av_frame_get_buffer(e.picture, 0), "picture buffer");
  e.scaler =
      sws_getContext(recipe.width, recipe.height, AV_PIX_FMT_RGBA, recipe.width, recipe.height,
                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!e.scaler) throw std::runtime_error("no converter");
  // One buffer serves all pictures, so a painter has to write every pixel or the previous picture
  // shows through.
  std::vector<uint8_t> rgba(static_cast<size_t>(recipe.width) * recipe.height * 4);
  for (int i = 0; i < recipe.frames; ++i) {
    recipe.paint(i, recipe.width, recipe.height, rgba.data());
    // The encoder may still hold a reference to the last picture's buffer. This makes a new buffer
    // if so, instead of painting over data in use.
    Check(av_frame_make_writable(e.picture), "writable picture");
    // RGBA is packed into a single plane, so only the first pointer and stride are used.
    const uint8_t* source[4] = {rgba.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {recipe.width * 4, 0, 0, 0};
    sws_scale(e.scaler, source, strides, 0, recipe.height, e.picture->data, e.picture->linesize);
    e.picture->pts = i;
    e.Encode(e.picture);
  }
  // Drains the pictures the encoder still holds. This has to come before the trailer, which
  // finishes the file.
  e.Encode(nullptr);
  Check(av_write_trailer(e.format), "trailer");
}

Painter SolidColours(std::vector<Rgb> colours, int fps, double secondsEach) {
  return [colours = std::move(colours), fps, secondsEach](int frame, int width, int height,
                                                          uint8_t* rgba) {
    // With 12 pictures a second and 0.25 s each, a colour lasts 3 pictures: picture 2 gives slot
    // 0, picture 3 slot 1. The small addition keeps a quotient that rounds to just under a whole
    // number from landing one slot early.
    const auto slot = static_cast<size_t>(std::floor(frame / (fps * secondsEach) + 1e-9));
    // Pictures beyond the last colour keep that colour. The list needs at least one entry.
    const Rgb colour = colours[std::min(slot, colours.size() - 1)];
    for (int i = 0; i < width * height; ++i) {
      rgba[i * 4] = colour.r;
      rgba[i * 4 + 1] = colour.g;
      rgba[i * 4 + 2] = colour.b;
      rgba[i * 4 + 3] = 255;
    }
  };
}

Painter WithNoisyEdges(Painter paint) {
  return [paint = std::move(paint)](int frame, int width, int height, uint8_t* rgba) {
    paint(frame, width, height, rgba);
    // Seeded by the picture number, so each picture has its own noise and yet comes out the same
    // on every run.
    engine::Random random(static_cast<uint64_t>(frame) + 1);
    const int edgeX = width / 8;
    const int edgeY = height / 8;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Leaves the middle as painted: in a 64-pixel row, 64 / 8 = 8, so pixels 8 to 55 are kept.
        if (x >= edgeX && x < width - edgeX && y >= edgeY && y < height - edgeY) continue;
        uint8_t* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(random.Range(0, 256));
      }
    }
  };
}

VideoRecipe FourColours() {
  VideoRecipe recipe;
  recipe.paint = SolidColours({kRed, kGreen, kBlue, kWhite}, recipe.fps);
  return recipe;
}

::testing::AssertionResult ColourNear(const uint8_t* rgba, int width, int x, int y, Rgb expected) {
  const uint8_t* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
  // Inclusive and per channel: an expected 200 accepts 188 to 212. Alpha is not compared.
  constexpr int kTolerance = 12;
  if (std::abs(p[0] - expected.r) <= kTolerance && std::abs(p[1] - expected.g) <= kTolerance &&
      std::abs(p[2] - expected.b) <= kTolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is " << int(p[0]) << "," << int(p[1]) << ","
         << int(p[2]) << "; expected " << int(expected.r) << "," << int(expected.g) << ","
         << int(expected.b);
}

void RecordingSurface::ShowVideoFrame(int w, int h, const uint8_t* pixels) {
  ++shows;
  width = w;
  height = h;
  rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
}

void RecordingSurface::ClearVideo() {
  ++clears;
  // Emptied so that CentreIs fails after a clear instead of matching the picture shown before. The
  // size is left as it was.
  rgba.clear();
}

::testing::AssertionResult RecordingSurface::CentreIs(Rgb expected) const {
  if (rgba.empty()) return ::testing::AssertionFailure() << "no picture shown";
  return ColourNear(rgba.data(), width, width / 2, height / 2, expected);
}

}  // namespace videotest
