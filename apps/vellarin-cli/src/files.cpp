#include "files.hpp"

#include "platform/staging.hpp"

namespace vl::cli {

base::Result<FileBytes, std::string> read_input(const std::string& path) {
  auto bytes = platform::read_whole_file(path);
  if (!bytes.ok()) return base::err(path + ": " + bytes.error());
  return std::move(bytes).value();
}

base::Status<std::string> write_output(const std::string& path, base::ByteSpan bytes) {
  auto written = platform::staging::replace_file(path, bytes, platform::staging::NameForm::Automation);
  if (!written.ok()) return base::err(path + ": " + written.error().code.message());
  return base::Unit{};
}

}  // namespace vl::cli
