package com.varnel.testing;

import java.lang.ref.WeakReference;

/** What the bridge's own tests call: overloads, every result type, fields and failures. */
public class Probe {
  public static boolean flag = true;
  public static byte tiny = -3;
  public static char letter = 'A';
  public static short little = 300;
  public static int count = 7;
  public static long small = -5;
  public static long big = 1L << 40;
  public static float ratio = 0.25f;
  public static double precise = 0.5;
  public static String label = "probe";
  public static Object nothing = null;
  public static Object text = "text behind Object";
  public int notStatic = 1;

  private static WeakReference<Object> tracked;

  private final String name;

  public Probe() { this("unnamed"); }

  public Probe(String name) { this.name = name; }

  public Probe(int number) { this.name = "number " + number; }

  public String getName() { return name; }

  public Probe child(String suffix) { return new Probe(name + suffix); }

  public static String kind(int value) { return "int"; }

  public static String kind(long value) { return "long"; }

  public static String kind(float value) { return "float"; }

  public static String kind(double value) { return "double"; }

  public static String kind(boolean value) { return "boolean"; }

  public static String kind(String value) { return "String"; }

  public static String kind(CharSequence value) { return "CharSequence"; }

  public static String kind(Object value) { return "Object"; }

  public static String kind(Probe value) { return "Probe"; }

  public static String widened(double value) { return "double " + value; }

  public static String both(long a, double b) { return a + " " + b; }

  public static long twice(long value) { return 2 * value; }

  public static double half(double value) { return value / 2; }

  public static byte asByte(int value) { return (byte) value; }

  public static char asChar(int value) { return (char) value; }

  public static String echo(String text) { return text; }

  public static int length(String text) { return text.length(); }

  public static Object asObject(String text) { return text; }

  public static boolean isNull(Object value) { return value == null; }

  public static void fail(String message) { throw new IllegalStateException(message); }

  public static String threadName() { return Thread.currentThread().getName(); }

  public static void track(Object value) { tracked = new WeakReference<>(value); }

  /** Whether the tracked object has been collected (after asking the collector a few times). */
  public static boolean trackedCollected() {
    for (int i = 0; i < 10 && tracked.get() != null; ++i) System.gc();
    return tracked.get() == null;
  }
}
