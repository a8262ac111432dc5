/*
 * Shows one object and hides another in a single named operation, skipping a reference that is
 * unset.
 */
#include "scenes/SwapFaces.h"

void SwapFaces::Swap() {
  if (show) show->SetActive(true);
  if (hide) hide->SetActive(false);
}

void SwapFaces::Fields(engine::FieldVisitor& v) {
  v("show", show);
  v("hide", hide);
}

void SwapFaces::Operations(engine::OperationTable& ops) {
  ops.Add("Swap", &SwapFaces::Swap);
}
