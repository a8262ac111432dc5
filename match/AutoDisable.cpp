/*
 * Enabling starts a delayed call and disabling cancels it; Invoke, CancelInvoke and Operations
 * must share the one name.
 */
#include "match/AutoDisable.h"

#include "engine/core/GameObject.h"

namespace {
constexpr const char* kAutoDisable = "autoDisable";
}

void AutoDisable::OnEnable() {
  Invoke(kAutoDisable, time);
}

void AutoDisable::OnDisable() {
  CancelInvoke(kAutoDisable);
}

void AutoDisable::autoDisable() {
  gameObject().SetActive(false);
}

void AutoDisable::Operations(engine::OperationTable& ops) {
  ops.Add(kAutoDisable, &AutoDisable::autoDisable);
}
