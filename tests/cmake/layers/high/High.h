/*
 * Holds an inline constant, so including it needs no linking.
 */
#pragma once

inline int HighValue() {
  return 2;
}
