#include "error.hpp"

namespace vl::cli {

std::string Error::message() const {
  if (const auto* out = std::get_if<Stdout>(&value_)) return "stdout: " + out->error.message();
  if (const auto* usage = std::get_if<Usage>(&value_)) return usage->text;
  return std::get<Message>(value_).text;
}

const std::string* Error::usage_of() const {
  const auto* usage = std::get_if<Usage>(&value_);
  return usage != nullptr ? &usage->command : nullptr;
}

bool Error::is_broken_pipe() const {
  const auto* out = std::get_if<Stdout>(&value_);
  return out != nullptr && out->error == std::errc::broken_pipe;
}

}  // namespace vl::cli
