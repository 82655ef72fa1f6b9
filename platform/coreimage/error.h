#pragma once
// The one error type of the image-filter layer.

#include <stdexcept>
#include <string>

namespace coreimage {

// A failure of an image operation: which operation, and why. Raised for invalid filter
// inputs (an absent image, a radius that is negative or not a number), extents too large
// to represent, and renders too large to allocate.
class Error : public std::runtime_error {
 public:
  Error(std::string operation, std::string reason)
      : std::runtime_error(operation + ": " + reason),
        operation_(std::move(operation)),
        reason_(std::move(reason)) {}

  const std::string& Operation() const { return operation_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string operation_;
  std::string reason_;
};

}  // namespace coreimage
