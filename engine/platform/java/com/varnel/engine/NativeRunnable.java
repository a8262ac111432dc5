package com.varnel.engine;

/**
 * A runnable whose work is a C++ function: the Java bridge makes one per runOnUiThread call and
 * registers runNative. The handle is taken once, so the function runs (and is freed) at most once.
 */
public final class NativeRunnable implements Runnable {
  private long handle;

  public NativeRunnable(long handle) { this.handle = handle; }

  private synchronized long take() {
    long taken = handle;
    handle = 0;
    return taken;
  }

  @Override
  public void run() {
    long taken = take();
    if (taken != 0) runNative(taken);
  }

  /** True when the function had not run yet; it never will now and the caller frees it. */
  public boolean cancel() { return take() != 0; }

  private static native void runNative(long handle);
}
