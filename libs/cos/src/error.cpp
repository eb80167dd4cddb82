/*
 * Renders an Error as a one-line message by visiting whichever alternative the variant holds and
 * picking the branch by type at compile time.
 */
#include "cos/error.hpp"

#include <type_traits>

namespace vl::cos {

std::string Error::fmt() const {
  // The explicit return type is required: some branches give a string literal and others a
  // std::string, but std::visit needs one common type.
  return std::visit(
      [](const auto& e) -> std::string {
        using T = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<T, NotPdf>) {
          return "not a PDF file (no %PDF- header)";
        } else if constexpr (std::is_same_v<T, Syntax>) {
          // An offset of 12 with the message "bad number" reads "syntax error at byte 12: bad
          // number".
          return "syntax error at byte " + std::to_string(e.offset) + ": " + e.message;
        } else if constexpr (std::is_same_v<T, MissingObject>) {
          return "object " + std::to_string(e.number) + " is missing";
        } else if constexpr (std::is_same_v<T, NotADictionary>) {
          // The id is written in reference form, as in "object 12 0 R is not a dictionary".
          return "object " + e.id.fmt() + " is not a dictionary";
        } else if constexpr (std::is_same_v<T, Decode>) {
          return "stream data could not be decoded: " + e.message;
        } else if constexpr (std::is_same_v<T, PasswordRequired>) {
          return "the document is protected by a password";
        } else if constexpr (std::is_same_v<T, WrongPassword>) {
          return "the password is incorrect";
        } else if constexpr (std::is_same_v<T, UnsupportedSecurity>) {
          return "unsupported security: " + e.message;
        } else if constexpr (std::is_same_v<T, LockPoisoned>) {
          return "internal lock poisoned";
        } else {
          // A new alternative without its own branch stops the build here instead of getting the
          // read-only text.
          static_assert(std::is_same_v<T, ReadOnly>);
          return "this document was opened read-only with a decode limit and cannot be saved";
        }
      },
      value());
}

}  // namespace vl::cos
