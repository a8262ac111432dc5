/*
 * Turns bridge values and recorded calls into one-line text. A call's text is put together from
 * the text of its target and arguments, so a value reads the same alone and inside a call.
 */
#include "engine/platform/JavaValue.h"

#include "engine/math/FloatText.h"
#include "engine/platform/JavaCall.h"

namespace engine {

std::string JavaValue::ToString() const {
  if (isBool()) return asBool() ? "true" : "false";
  if (isInt()) return std::to_string(asInt());
  if (isFloat()) return FloatToText(asFloat()) + "f";
  if (isString()) return "\"" + asString() + "\"";
  // A handle with id 0 fails the second test and falls through to "null", like an empty value.
  if (isObject() && asObject()) return asObject().className + "#" + std::to_string(asObject().id);
  return "null";
}

std::string JavaCall::ToString() const {
  auto argumentList = [&] {
    std::string text = "(";
    // The separator precedes every argument but the first, so an empty list gives "()".
    for (size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i].ToString();
    return text + ")";
  };
  switch (kind) {
    case Kind::NewObject:
      return "new " + className + argumentList();
    case Kind::CallMethod:
      return JavaValue(target).ToString() + "." + member + argumentList();
    case Kind::CallStatic:
      return className + "." + member + argumentList();
    case Kind::GetStaticField:
      return className + "." + member;
    case Kind::RunOnUiThread:
      return "runOnUiThread";
    case Kind::CurrentActivity:
      return "currentActivity";
  }
  return "?";
}

}  // namespace engine
