package com.varnel.testing;

import java.util.ArrayList;
import java.util.List;

/** The calls the stand-ins received, in order, each as "Class.method(args) @thread". */
public final class CallLog {
  private static final List<String> calls = new ArrayList<>();

  private CallLog() {}

  public static synchronized void record(String call) {
    calls.add(call + " @" + Thread.currentThread().getName());
  }

  /** Every call recorded since the last take, one a line; the log is emptied. */
  public static synchronized String take() {
    String text = String.join("\n", calls);
    calls.clear();
    return text;
  }

  static String quote(String text) { return text == null ? "null" : "\"" + text + "\""; }
}
