// forms::Error: the error of every form operation, shown to users by its
// display text.
#pragma once

#include <string>
#include <utility>

#include "base/error_of.hpp"
#include "cos/error.hpp"

namespace vl::forms {

namespace error_kinds {

// "the document has no form fields"
struct NoFields {
  bool operator==(const NoFields&) const = default;
};
// "there is no field named {name}"
struct NoSuchField {
  std::string name;
  bool operator==(const NoSuchField&) const = default;
};
// "{name} is read-only"
struct ReadOnly {
  std::string name;
  bool operator==(const ReadOnly&) const = default;
};
// A message of its own.
struct Invalid {
  std::string message;
  bool operator==(const Invalid&) const = default;
};

}  // namespace error_kinds

// The last kind is a file-layer error, shown with its own text.
class Error : public base::ErrorOf<error_kinds::NoFields, error_kinds::NoSuchField, error_kinds::ReadOnly,
                                   error_kinds::Invalid, cos::Error> {
 public:
  using NoFields = error_kinds::NoFields;
  using NoSuchField = error_kinds::NoSuchField;
  using ReadOnly = error_kinds::ReadOnly;
  using Invalid = error_kinds::Invalid;

  using ErrorOf::ErrorOf;

  static Error invalid(std::string message) { return Invalid{std::move(message)}; }

  std::string fmt() const;

  bool operator==(const Error&) const = default;
};

}  // namespace vl::forms
