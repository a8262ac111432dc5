#pragma once

namespace DIvade {

// What the player said to push notifications; NativeBridge::registerForPushNotification takes it
// as an int.
enum class PushNotificationStatus : int {
  NeverAsked = -1,
  Rejected = 0,
  Accepted = 1,
};

}  // namespace DIvade
