// ocr::Error: what finding, loading or running the recogniser can fail
// with; its display text is the message users see.
#pragma once

#include <string>
#include <variant>

namespace vl::ocr {

struct Error {
  struct ModelsMissing {
    bool operator==(const ModelsMissing&) const = default;
  };
  // path: the model file, or "ocr engine" when the recogniser could not be
  // made from files that passed their check.
  struct Load {
    std::string path;
    std::string message;
    bool operator==(const Load&) const = default;
  };
  struct Recognition {
    std::string message;
    bool operator==(const Recognition&) const = default;
  };
  struct EmptyImage {
    bool operator==(const EmptyImage&) const = default;
  };
  using Kind = std::variant<ModelsMissing, Load, Recognition, EmptyImage>;

  Kind kind;

  std::string display() const;
  bool operator==(const Error&) const = default;
};

}  // namespace vl::ocr
