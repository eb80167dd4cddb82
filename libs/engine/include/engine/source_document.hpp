// Reading a second PDF that an operation takes pages from, with its
// password, and refusing it when it can't be used.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "engine/error.hpp"
#include "engine/session.hpp"
#include "organize/pages.hpp"

namespace vl::engine {

// Why a source file can't be used; shown after "couldn't use {name}: ".
class InputRefusal {
 public:
  struct PasswordProtected {
    bool operator==(const PasswordProtected&) const = default;
  };
  struct WrongPassword {
    bool operator==(const WrongPassword&) const = default;
  };
  struct CopyNotAllowed {
    bool operator==(const CopyNotAllowed&) const = default;
  };
  struct Unreadable {
    std::string text;
    bool operator==(const Unreadable&) const = default;
  };
  using Variant = std::variant<PasswordProtected, WrongPassword, CopyNotAllowed, Unreadable>;

  template <typename V>
  requires std::is_constructible_v<Variant, V&&> &&
      (!std::same_as<std::remove_cvref_t<V>, InputRefusal>)InputRefusal(V&& v)
      : value_(std::forward<V>(v)) {}

  // "it is password-protected", "the password is wrong", "its security
  // settings don't allow copying pages", or the reading error's text.
  std::string message() const;
  const Variant& value() const { return value_; }
  bool operator==(const InputRefusal&) const = default;

 private:
  Variant value_;
};

base::Result<cos::Document, InputRefusal> load_source_document(FileBytes bytes,
                                                               std::optional<std::string_view> password);
// CantUse "couldn't use {name}: {reason}" on refusal.
base::Result<cos::Document, EngineError> load_named_source(std::string_view name, FileBytes bytes,
                                                           std::optional<std::string_view> password);
// Why a chosen file can't be used, or none when it can.
std::optional<InputRefusal> check_source_document(FileBytes bytes, std::optional<std::string_view> password);

// Whether pages taken from the file keep its protection in a new file: it
// is encrypted and was read without owner rights (with its user password,
// the empty one included). A new file gets the security of the first such
// source; one read with the owner password is in its author's hands.
bool keeps_security(const cos::Document& source);

// The page list of a file about to be inserted or combined (read without a
// password), or why it can't be used (CantUse) or its pages can't be read.
base::Result<std::vector<organize::PageEntry>, EngineError> probe_file_pages(std::string_view name, FileBytes bytes);

// How many pages the file has; none when it can't be read or its page list
// can't (a caught failure included).
std::optional<std::size_t> count_source_pages(FileBytes bytes, std::optional<std::string_view> password);

}  // namespace vl::engine
