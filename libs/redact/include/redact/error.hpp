// redact::RedactError: the error of applying, clearing and sanitising,
// shown to users by its display text.
#pragma once

#include <cstdint>
#include <string>

#include "base/error_of.hpp"
#include "cos/error.hpp"
#include "edit/error.hpp"
#include "forms/error.hpp"

namespace vl::redact {

namespace error_kinds {

// "there are no redaction marks to apply".
struct NoMarks {
  bool operator==(const NoMarks&) const = default;
};
// "page {page} has content that can't be read, so it can't be redacted
// safely": page counted from 1.
struct UnreadableContent {
  std::uint64_t page = 0;
  bool operator==(const UnreadableContent&) const = default;
};
// "redaction could not be verified: {found} item(s) were still found under
// the marks, so nothing was changed".
struct Unverified {
  std::uint64_t found = 0;
  bool operator==(const Unverified&) const = default;
};

// "redaction could not be verified: '{word}' is still readable on page
// {page} (text drawn at {x}, {y}), so nothing was changed": page counted
// from 1, the place where the run holding it starts, in page space.
struct StillReadable {
  std::string word;
  std::uint64_t page = 0;
  double x = 0;
  double y = 0;
  bool operator==(const StillReadable&) const = default;
};

// "cancelled": the work was asked to stop.
struct Cancelled {
  bool operator==(const Cancelled&) const = default;
};

}  // namespace error_kinds

// The errors of page editing, the form library and the file layer are
// carried unchanged and show their own texts.
class RedactError
    : public base::ErrorOf<error_kinds::NoMarks, error_kinds::UnreadableContent, error_kinds::Unverified,
                           error_kinds::StillReadable, error_kinds::Cancelled, edit::Error, forms::Error, cos::Error> {
 public:
  using NoMarks = error_kinds::NoMarks;
  using UnreadableContent = error_kinds::UnreadableContent;
  using Unverified = error_kinds::Unverified;
  using StillReadable = error_kinds::StillReadable;
  using Cancelled = error_kinds::Cancelled;

  using ErrorOf::ErrorOf;

  std::string fmt() const;

  bool operator==(const RedactError&) const = default;
};

}  // namespace vl::redact
