// xfa::Error: the one error of the XFA library, shown to users by its
// display text.
#pragma once

#include <string>
#include <utility>

#include "base/error_of.hpp"
#include "cos/error.hpp"

namespace vl::xfa {

namespace error_kinds {

// "the document is not an XFA form"
struct NotXfa {
  bool operator==(const NotXfa&) const = default;
};
// Something wrong with the form itself: "the XFA template could not be
// read: {message}"
struct Template {
  std::string message;
  bool operator==(const Template&) const = default;
};
// A limit that was hit, shown as it is.
struct Message {
  std::string message;
  bool operator==(const Message&) const = default;
};

}  // namespace error_kinds

// The file layer's error is carried unchanged and shown with its own text.
class Error : public base::ErrorOf<cos::Error, error_kinds::NotXfa, error_kinds::Template, error_kinds::Message> {
 public:
  using NotXfa = error_kinds::NotXfa;
  using Template = error_kinds::Template;
  using Message = error_kinds::Message;

  using ErrorOf::ErrorOf;

  static Error in_template(std::string message) { return Template{std::move(message)}; }
  static Error message(std::string message) { return Message{std::move(message)}; }

  std::string fmt() const;

  bool operator==(const Error&) const = default;
};

}  // namespace vl::xfa
