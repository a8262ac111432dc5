/*
 * Throws a runtime error on request, through an operation registered under its name.
 */
#include "devtests/ThrowMeAnException.h"

#include <stdexcept>

void ThrowMeAnException::CrashForMe() {
  throw std::runtime_error("Button press exception");
}

void ThrowMeAnException::Operations(engine::OperationTable& ops) {
  ops.Add("CrashForMe", &ThrowMeAnException::CrashForMe);
}
