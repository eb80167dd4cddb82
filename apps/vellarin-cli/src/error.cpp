#include "error.hpp"

namespace vl::cli {

std::string Error::message() const {
  if (const auto* out = std::get_if<Stdout>(&value_)) return "stdout: " + out->error.message();
  return std::get<Message>(value_).text;
}

bool Error::is_broken_pipe() const {
  const auto* out = std::get_if<Stdout>(&value_);
  return out != nullptr && out->error == std::errc::broken_pipe;
}

}  // namespace vl::cli
