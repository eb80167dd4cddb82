// The single error type of the PDF file layer, with its display texts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "base/error_of.hpp"
#include "cos/object_id.hpp"
#include "filters/filter_error.hpp"

namespace vl::cos {

// The kinds of cos::Error, named inside it (Error::Syntax).
namespace error_kinds {

struct NotPdf {
  bool operator==(const NotPdf&) const = default;
};
// Field order matters: Error::syntax fills this aggregate by position, message first and then
// offset.
struct Syntax {
  std::string message;
  std::uint64_t offset = 0;
  bool operator==(const Syntax&) const = default;
};
// Document::try_object does not report absent or free numbers this way; it reads them as Null.
struct MissingObject {
  std::uint32_t number = 0;
  bool operator==(const MissingObject&) const = default;
};
// Document::update_dictionary also fails with this kind when the object is missing or unreadable,
// so it does not prove that an object of another type exists under id.
struct NotADictionary {
  ObjectId id;
  bool operator==(const NotADictionary&) const = default;
};
// Holds text alone: from_filter_error formats the filter's error at once, so callers cannot get
// the filter's own error value back from it.
struct Decode {
  std::string message;
  bool operator==(const Decode&) const = default;
};
struct PasswordRequired {
  bool operator==(const PasswordRequired&) const = default;
};
struct WrongPassword {
  bool operator==(const WrongPassword&) const = default;
};
struct UnsupportedSecurity {
  std::string message;
  bool operator==(const UnsupportedSecurity&) const = default;
};
struct LockPoisoned {
  bool operator==(const LockPoisoned&) const = default;
};
struct ReadOnly {
  bool operator==(const ReadOnly&) const = default;
};

}  // namespace error_kinds

// A new kind needs its struct above, a place in this base list and an alias below. The inherited
// constructors let a function returning Error return a bare kind, as syntax does.
class Error : public base::ErrorOf<error_kinds::NotPdf, error_kinds::Syntax, error_kinds::MissingObject,
                                   error_kinds::NotADictionary, error_kinds::Decode, error_kinds::PasswordRequired,
                                   error_kinds::WrongPassword, error_kinds::UnsupportedSecurity,
                                   error_kinds::LockPoisoned, error_kinds::ReadOnly> {
 public:
  using NotPdf = error_kinds::NotPdf;
  using Syntax = error_kinds::Syntax;
  using MissingObject = error_kinds::MissingObject;
  using NotADictionary = error_kinds::NotADictionary;
  using Decode = error_kinds::Decode;
  using PasswordRequired = error_kinds::PasswordRequired;
  using WrongPassword = error_kinds::WrongPassword;
  using UnsupportedSecurity = error_kinds::UnsupportedSecurity;
  using LockPoisoned = error_kinds::LockPoisoned;
  using ReadOnly = error_kinds::ReadOnly;

  using ErrorOf::ErrorOf;

  // For example, syntax("unterminated string", 12) displays as "syntax error at byte 12:
  // unterminated string".
  static Error syntax(std::string message, std::uint64_t offset) { return Syntax{std::move(message), offset}; }
  // Decode holding the filter error's own display text.
  static Error from_filter_error(const filters::FilterError& e) { return Decode{e.fmt()}; }

  // The text users see, e.g. "syntax error at byte 12: unterminated string".
  std::string fmt() const;

  // Compares the base part alone, since this class adds no data members.
  bool operator==(const Error&) const = default;
};

}  // namespace vl::cos
