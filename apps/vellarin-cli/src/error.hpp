// cli::Error: what every command fails with. Only cli::main turns it into a
// message on standard error and an exit status.
#pragma once

#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "base/result.hpp"

namespace vl::cli {

class Error {
 public:
  // Writing standard output failed.
  struct Stdout {
    std::error_code error;
  };
  // Any other failure, as the text shown to the user.
  struct Message {
    std::string text;
  };
  // The command was called wrongly (an option given twice, an argument too
  // many): shown with the command's usage, exit status 2.
  struct Usage {
    std::string command;
    std::string text;
  };

  Error(Stdout e) : value_(std::move(e)) {}
  Error(Message m) : value_(std::move(m)) {}
  Error(Usage u) : value_(std::move(u)) {}
  Error(std::string text) : value_(Message{std::move(text)}) {}
  Error(const char* text) : value_(Message{text}) {}

  // "stdout: {error}" or the message itself.
  std::string message() const;
  // A reader closed the pipe early (a pager, head): not an error.
  bool is_broken_pipe() const;
  // The command word of a usage error, none for any other.
  const std::string* usage_of() const;

 private:
  std::variant<Stdout, Message, Usage> value_;
};

using Status = base::Status<Error>;

// base::err(Error(text)) for a command's own message.
inline base::Err<Error> fail(std::string text) { return base::err(Error(std::move(text))); }
// base::err of a usage error of the command.
inline base::Err<Error> usage_fail(std::string_view command, std::string text) {
  return base::err(Error(Error::Usage{std::string(command), std::move(text)}));
}

}  // namespace vl::cli
