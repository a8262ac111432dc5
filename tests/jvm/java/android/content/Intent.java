package android.content;

import com.varnel.testing.CallLog;
import java.util.LinkedHashMap;
import java.util.Map;

/** Stand-in for the Android intent: keeps what it is given and records each call. */
public class Intent {
  public static final String ACTION_SEND = "android.intent.action.SEND";
  public static final String ACTION_CHOOSER = "android.intent.action.CHOOSER";
  public static final String EXTRA_SUBJECT = "android.intent.extra.SUBJECT";
  public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
  public static final String EXTRA_INTENT = "android.intent.extra.INTENT";
  public static final String EXTRA_TITLE = "android.intent.extra.TITLE";

  private String action;
  private String type;
  private final Map<String, Object> extras = new LinkedHashMap<>();

  public Intent() { CallLog.record("new Intent()"); }

  public Intent setAction(String action) {
    CallLog.record("Intent.setAction(\"" + action + "\")");
    this.action = action;
    return this;
  }

  public Intent setType(String type) {
    CallLog.record("Intent.setType(\"" + type + "\")");
    this.type = type;
    return this;
  }

  // Android has these overloads (and more); the bridge must pick the String one for a string.
  public Intent putExtra(String name, String value) {
    CallLog.record("Intent.putExtra(\"" + name + "\", String \"" + value + "\")");
    extras.put(name, value);
    return this;
  }

  public Intent putExtra(String name, CharSequence value) {
    CallLog.record("Intent.putExtra(\"" + name + "\", CharSequence \"" + value + "\")");
    extras.put(name, value);
    return this;
  }

  public Intent putExtra(String name, int value) {
    CallLog.record("Intent.putExtra(\"" + name + "\", int " + value + ")");
    extras.put(name, value);
    return this;
  }

  public Intent putExtra(String name, boolean value) {
    CallLog.record("Intent.putExtra(\"" + name + "\", boolean " + value + ")");
    extras.put(name, value);
    return this;
  }

  public static Intent createChooser(Intent target, CharSequence title) {
    CallLog.record("Intent.createChooser(" + target + ", \"" + title + "\")");
    Intent chooser = new Intent();
    chooser.action = ACTION_CHOOSER;
    chooser.extras.put(EXTRA_INTENT, target);
    chooser.extras.put(EXTRA_TITLE, title);
    return chooser;
  }

  @Override
  public String toString() {
    return "Intent{action=" + action + ", type=" + type + ", extras=" + extras + "}";
  }
}
