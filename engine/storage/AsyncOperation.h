#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Work done over several frames (a bundle load, a download), polled by routines:
//
//   auto load = AssetBundle::LoadFromMemoryAsync(engine, bytes);
//   co_await WaitUntil([load] { return load->isDone(); });
//
// The StorageSystem of the engine that started it steps it once a frame, at the end of the
// frame, within a byte budget, and keeps it alive until it is done.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;

  bool isDone() const { return done_; }
  // 0 to 1; 1 once done.
  float progress() const { return done_ ? 1.0f : progress_; }
  // Empty unless the operation failed.
  const std::string& error() const { return error_; }

 protected:
  friend class StorageSystem;

  // Does up to about `budget` bytes of work and returns how many it did (0 when it waits for
  // something else, such as a download).
  virtual size_t Step(size_t budget) = 0;

  void SetProgress(float progress) { progress_ = progress; }
  void Finish() { done_ = true; }
  void Fail(std::string error) {
    error_ = std::move(error);
    done_ = true;
  }

 private:
  float progress_ = 0;
  bool done_ = false;
  std::string error_;
};

}  // namespace engine
