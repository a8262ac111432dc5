package android.app;

import android.content.Intent;
import com.varnel.testing.CallLog;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.LinkedBlockingQueue;

/**
 * Stand-in for the Android activity: runOnUiThread runs its actions on a thread of its own named
 * "UI" (at once when already on it, as Android does), one after another in posting order.
 */
public class Activity {
  private final String name;
  private final LinkedBlockingQueue<Runnable> queue = new LinkedBlockingQueue<>();
  private final Thread uiThread;
  private volatile boolean closed;

  public Activity(String name) {
    this.name = name;
    uiThread = new Thread(this::loop, "UI");
    uiThread.setDaemon(true);
    uiThread.start();
  }

  private void loop() {
    while (!closed) {
      try {
        queue.take().run();
      } catch (InterruptedException stop) {
        return;
      } catch (RuntimeException failure) {
        CallLog.record("UI thread failure " + failure);
      }
    }
  }

  public void runOnUiThread(Runnable action) {
    if (Thread.currentThread() == uiThread) {
      action.run();
    } else {
      queue.add(action);
    }
  }

  public void startActivity(Intent intent) {
    CallLog.record(this + ".startActivity(" + intent + ")");
  }

  /** Returns once every action posted before the call has run; not from the UI thread. */
  public void awaitIdle() throws InterruptedException {
    CountDownLatch done = new CountDownLatch(1);
    queue.add(done::countDown);
    done.await();
  }

  private final CountDownLatch released = new CountDownLatch(1);

  /** Keeps the UI thread busy, so what is posted afterwards waits, until release(). */
  public void hold() {
    queue.add(
        () -> {
          try {
            released.await();
          } catch (InterruptedException stop) {
            Thread.currentThread().interrupt();
          }
        });
  }

  public void release() {
    released.countDown();
  }

  /** Stops the UI thread after the actions already posted. */
  public void close() throws InterruptedException {
    queue.add(() -> closed = true);
    uiThread.join();
  }

  @Override
  public String toString() {
    return "Activity(" + name + ")";
  }
}
