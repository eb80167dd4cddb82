// create::Error: the error of every new-document operation, shown to users
// by its display text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vl::create {

struct Error {
  std::optional<std::string> name;  // the input file the error concerns
  std::string message;

  static Error of_file(std::string_view name, std::string message) {
    return Error{std::string(name), std::move(message)};
  }
  static Error general(std::string message) { return Error{std::nullopt, std::move(message)}; }

  // "{name}: {message}", or the message alone.
  std::string fmt() const;

  bool operator==(const Error&) const = default;
};

}  // namespace vl::create
