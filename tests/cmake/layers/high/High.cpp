/*
 * Adds up both layers: 2 + 1 gives 3.
 */
#include "high/High.h"

#include "low/Low.h"

int HighTotal() {
  return HighValue() + LowValue();
}
