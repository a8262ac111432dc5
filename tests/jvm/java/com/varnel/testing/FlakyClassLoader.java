package com.varnel.testing;

/** Loads through its parent, except that a class named with failNext fails to load once. */
public class FlakyClassLoader extends ClassLoader {
  private String failing;

  public FlakyClassLoader() { super(ClassLoader.getSystemClassLoader()); }

  public synchronized void failNext(String className) { failing = className; }

  @Override
  protected synchronized Class<?> loadClass(String name, boolean resolve)
      throws ClassNotFoundException {
    if (name.equals(failing)) {
      failing = null;
      throw new ClassNotFoundException(name + " is not ready yet");
    }
    return super.loadClass(name, resolve);
  }

  /** Makes this loader the calling thread's context loader; returns the one it replaces. */
  public ClassLoader install() {
    ClassLoader previous = Thread.currentThread().getContextClassLoader();
    Thread.currentThread().setContextClassLoader(this);
    return previous;
  }
}
