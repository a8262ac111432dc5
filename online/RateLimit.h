#pragma once

#include <algorithm>
#include <chrono>

// A token bucket: `perSecond` tokens a second up to `burst`; each allowed event takes one.
class RateLimit {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  RateLimit(double perSecond, double burst, TimePoint now)
      : perSecond_(perSecond), burst_(burst), tokens_(burst), last_(now) {}

  bool Allow(TimePoint now) {
    Refill(now);
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
  }
  // Whether an event now would be allowed, taking nothing.
  bool Peek(TimePoint now) {
    Refill(now);
    return tokens_ >= 1.0;
  }
  // True once the bucket is full again: nothing recent to remember.
  bool Full(TimePoint now) {
    Refill(now);
    return tokens_ >= burst_;
  }

 private:
  void Refill(TimePoint now) {
    if (now <= last_) return;
    const double seconds = std::chrono::duration<double>(now - last_).count();
    tokens_ = std::min(burst_, tokens_ + seconds * perSecond_);
    last_ = now;
  }

  double perSecond_;
  double burst_;
  double tokens_;
  TimePoint last_;
};
