#include "engine/core/StoppableThread.h"

#include "engine/core/Log.h"

namespace engine {

void StoppableThread::RequestStop() {
  // A thread that already finished still has its stop state; only an empty object has none.
  if (!thread_.get_stop_source().stop_possible())
    throw ThreadStopError("StoppableThread: no thread to stop", Log::CallStack());
  thread_.request_stop();
}

}  // namespace engine
