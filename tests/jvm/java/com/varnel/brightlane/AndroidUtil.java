package com.varnel.brightlane;

import android.app.Activity;
import com.varnel.testing.CallLog;

/**
 * Stand-in for the studio's Android utility library: the calls the native bridge makes, with
 * their argument order and result types, each recorded with the thread it ran on.
 */
public class AndroidUtil {
  private static AndroidUtil instance;
  private static String failGetInstance;
  private static String countryCode = "NL";
  private static boolean online = true;

  public static synchronized AndroidUtil getInstance() {
    CallLog.record("AndroidUtil.getInstance()");
    if (failGetInstance != null) {
      String message = failGetInstance;
      failGetInstance = null;
      throw new IllegalStateException(message);
    }
    if (instance == null) instance = new AndroidUtil();
    return instance;
  }

  public void hideNavigationBar(Activity activity) {
    CallLog.record("AndroidUtil.hideNavigationBar(" + activity + ")");
  }

  public void registerForPushNotification(Activity activity) {
    CallLog.record("AndroidUtil.registerForPushNotification(" + activity + ")");
  }

  public void ShowDialogPopup(
      Activity activity, String message, String title, String allow, String deny) {
    CallLog.record("AndroidUtil.ShowDialogPopup(" + activity + ", \"" + message + "\", \"" + title
        + "\", \"" + allow + "\", \"" + deny + "\")");
  }

  public String getCountryCode(Activity activity) {
    CallLog.record("AndroidUtil.getCountryCode(" + activity + ")");
    return countryCode;
  }

  public boolean CheckActiveInternetConnection(Activity activity) {
    CallLog.record("AndroidUtil.CheckActiveInternetConnection(" + activity + ")");
    return online;
  }

  // --- test controls

  /** The next getInstance throws IllegalStateException with this message. */
  public static synchronized void failNextGetInstance(String message) { failGetInstance = message; }

  public static synchronized void reset(String country, boolean isOnline) {
    instance = null;
    failGetInstance = null;
    countryCode = country;
    online = isOnline;
  }
}
