// cli::Error: what every command fails with. Only cli::main turns it into a
// message on standard error and an exit status.
#pragma once

#include <string>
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

  Error(Stdout e) : value_(std::move(e)) {}
  Error(Message m) : value_(std::move(m)) {}
  Error(std::string text) : value_(Message{std::move(text)}) {}
  Error(const char* text) : value_(Message{text}) {}

  // "stdout: {error}" or the message itself.
  std::string message() const;
  // A reader closed the pipe early (a pager, head): not an error.
  bool is_broken_pipe() const;

 private:
  std::variant<Stdout, Message> value_;
};

using Status = base::Status<Error>;

// base::err(Error(text)) for a command's own message.
inline base::Err<Error> fail(std::string text) { return base::err(Error(std::move(text))); }

}  // namespace vl::cli
