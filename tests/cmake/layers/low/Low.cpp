/*
 * Defines the function that gives HighTotal its 1.
 */
#include "Low.h"

int LowValue() {
  return 1;
}
