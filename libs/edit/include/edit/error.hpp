// edit::Error: the error of every page content edit, shown to users by its
// display text.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "base/error_of.hpp"
#include "cos/error.hpp"

namespace vl::edit {

namespace error_kinds {

// "page {index} does not exist": the 0-based index exactly as passed.
struct NoSuchPage {
  std::size_t index = 0;
  bool operator==(const NoSuchPage&) const = default;
};
// A user-facing text shown as it is.
struct Message {
  std::string text;
  bool operator==(const Message&) const = default;
};

}  // namespace error_kinds

// The file layer's error is carried unchanged and shows its own text.
class Error : public base::ErrorOf<cos::Error, error_kinds::NoSuchPage, error_kinds::Message> {
 public:
  using Pdf = cos::Error;
  using NoSuchPage = error_kinds::NoSuchPage;
  using Message = error_kinds::Message;

  using ErrorOf::ErrorOf;

  static Error message(std::string text) { return Message{std::move(text)}; }
  static Error no_such_page(std::size_t index) { return NoSuchPage{index}; }

  std::string fmt() const;

  bool operator==(const Error&) const = default;
};

}  // namespace vl::edit
