#pragma once

#include <string>

#include "engine/platform/JavaValue.h"

namespace engine {

// One call made through a Java bridge, as the stand-in and the recording double keep it.
struct JavaCall {
  enum class Kind {
    NewObject,        // className, args
    CallMethod,       // target, member (method), args
    CallStatic,       // className, member (method), args
    GetStaticField,   // className, member (field)
    RunOnUiThread,    // nothing else
    CurrentActivity,  // nothing else
  };

  Kind kind = Kind::NewObject;
  std::string className;  // of the target for CallMethod
  std::string member;
  JavaObject target;
  JavaArgs args;

  // Readable form, e.g. `android.content.Intent#1.setType("text/plain")`.
  std::string ToString() const;
};

}  // namespace engine
