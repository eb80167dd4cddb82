/*
 * Renders a RedactError as one message: the visitor picks the lambda for the alternative held,
 * words the redaction cases itself and passes edit, forms and cos errors on to their own fmt.
 * Since std::visit must be callable for each alternative, a new kind of error needs its own lambda
 * here.
 */
#include "redact/error.hpp"

#include <cmath>
#include <variant>

#include "base/overloaded.hpp"

namespace vl::redact {

std::string RedactError::fmt() const {
  return std::visit(
      base::Overloaded{
          [](const NoMarks&) -> std::string { return "there are no redaction marks to apply"; },
          [](const UnreadableContent& e) {
            return "page " + std::to_string(e.page) + " has content that can't be read, so it can't be redacted safely";
          },
          [](const Unverified& e) {
            return "redaction could not be verified: " + std::to_string(e.found) +
                   " item(s) were still found under the marks, so nothing was changed";
          },
          [](const StillReadable& e) {
            // Rounds to a whole unit, halves away from zero, so 71.5 prints as 72.
            const auto at = [](double v) { return std::to_string(static_cast<long long>(std::lround(v))); };
            return "redaction could not be verified: '" + e.word + "' is still readable on page " +
                   std::to_string(e.page) + " (text drawn at " + at(e.x) + ", " + at(e.y) + "), so nothing was changed";
          },
          [](const Cancelled&) -> std::string { return "cancelled"; },
          [](const edit::Error& e) { return e.fmt(); },
          [](const forms::Error& e) { return e.fmt(); },
          [](const cos::Error& e) { return e.fmt(); },
      },
      value());
}

}  // namespace vl::redact
