// The one error type of the signing library. Its display text (fmt) is the
// message users see, unchanged by the callers.
#pragma once

#include <string>
#include <utility>

#include "base/error_of.hpp"
#include "base/result.hpp"
#include "cos/error.hpp"

namespace vl::sign {

namespace error_kinds {

struct Malformed {
  std::string text;
  bool operator==(const Malformed&) const = default;
};
struct Unsupported {
  std::string text;
  bool operator==(const Unsupported&) const = default;
};
struct BadPassword {
  bool operator==(const BadPassword&) const = default;
};
struct Failed {
  std::string text;
  bool operator==(const Failed&) const = default;
};
struct Document {
  std::string text;
  bool operator==(const Document&) const = default;
};

}  // namespace error_kinds

class Error : public base::ErrorOf<error_kinds::Malformed, error_kinds::Unsupported, error_kinds::BadPassword,
                                   error_kinds::Failed, error_kinds::Document, cos::Error> {
 public:
  using Malformed = error_kinds::Malformed;
  using Unsupported = error_kinds::Unsupported;
  using BadPassword = error_kinds::BadPassword;
  using Failed = error_kinds::Failed;
  using Document = error_kinds::Document;

  using ErrorOf::ErrorOf;

  static Error malformed(std::string text) { return Malformed{std::move(text)}; }
  static Error unsupported(std::string text) { return Unsupported{std::move(text)}; }
  static Error failed(std::string text) { return Failed{std::move(text)}; }

  // "malformed data: {text}", "not supported: {text}", "the password is
  // incorrect", the text alone, or the file layer's own text.
  std::string fmt() const;

  bool operator==(const Error&) const = default;
};

template <typename T>
using Result = base::Result<T, Error>;

}  // namespace vl::sign
