// The thread extension on its own: the browser build has no threads, and leaves this file out.
#include "engine/core/Log.h"
#include "engine/core/StoppableThread.h"
#include "toolkit/components/ExtensionMethods.h"

void Destroy(engine::StoppableThread* thread) {
  if (!thread) return;
  try {
    thread->RequestStop();
  } catch (const engine::ThreadStopError& e) {
    engine::Log::Info(e.callStack());
  }
}
