package com.varnel.engine;

import android.app.Activity;

/** Stand-in for the engine's Android player: only the running activity it publishes. */
public class EnginePlayer {
  public static Activity currentActivity;

  public static void setCurrentActivity(Activity activity) { currentActivity = activity; }
}
