#include "engine/video/RgbaScaler.h"

#include "engine/video/Ffmpeg.h"

namespace engine {

struct RgbaScaler::Impl {
  SwsContext* context = nullptr;
  // A converter exists only once a picture was scaled, so the libraries are loaded then.
  ~Impl() {
    if (context) Ffmpeg::Get()->sws_freeContext(context);
  }
};

RgbaScaler::RgbaScaler() : impl_(std::make_unique<Impl>()) {}
RgbaScaler::~RgbaScaler() = default;

bool RgbaScaler::Scale(const uint8_t* source, int stride, int width, int height, uint8_t* target,
                       int targetWidth, int targetHeight) {
  // A picture to scale came from a decoder, so the libraries are loaded.
  const Ffmpeg& ff = *Ffmpeg::Get();
  impl_->context = ff.sws_getCachedContext(impl_->context, width, height, AV_PIX_FMT_RGBA,
                                           targetWidth, targetHeight, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                           nullptr, nullptr, nullptr);
  if (!impl_->context) return false;
  const uint8_t* sources[4] = {source, nullptr, nullptr, nullptr};
  const int sourceStrides[4] = {stride, 0, 0, 0};
  uint8_t* targets[4] = {target, nullptr, nullptr, nullptr};
  const int targetStrides[4] = {targetWidth * 4, 0, 0, 0};
  ff.sws_scale(impl_->context, sources, sourceStrides, 0, height, targets, targetStrides);
  return true;
}

}  // namespace engine
