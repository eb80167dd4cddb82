// measure::Error: what the measuring library reports. Its display text is
// the message itself, or the annotation layer's own text.
#pragma once

#include <string>
#include <utility>

#include "annot/error.hpp"
#include "base/error_of.hpp"

namespace vl::measure {

namespace error_kinds {

struct Message {
  std::string text;
  bool operator==(const Message&) const = default;
};

}  // namespace error_kinds

class Error : public base::ErrorOf<error_kinds::Message, annot::Error> {
 public:
  using Message = error_kinds::Message;
  using Annotation = annot::Error;

  using ErrorOf::ErrorOf;

  static Error message(std::string text) { return Message{std::move(text)}; }

  std::string fmt() const;

  bool operator==(const Error&) const = default;
};

}  // namespace vl::measure
