#pragma once

#include <string>
#include <utility>

namespace engine {

// A credential (the attribution key). It has no text form and no stream output, so it cannot
// slip into a log line by accident; only the service that needs the value calls Reveal().
class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string value) : value_(std::move(value)) {}

  bool empty() const { return value_.empty(); }
  const std::string& Reveal() const { return value_; }

 private:
  std::string value_;
};

}  // namespace engine
