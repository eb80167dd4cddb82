#include "files.hpp"

#include "platform/staging.hpp"

namespace vl::cli {

base::Result<FileBytes, std::string> read_input(const std::string& path) {
  auto bytes = platform::read_whole_file(path);
  if (!bytes.ok()) return base::err(path + ": " + bytes.error());
  return std::move(bytes).value();
}

base::Status<std::string> write_output(const std::string& path, base::ByteSpan bytes) {
  return write_output(path, std::span<const base::ByteSpan>(&bytes, 1));
}

base::Status<std::string> write_output(const std::string& path, std::span<const base::ByteSpan> parts) {
  auto written = platform::staging::replace_file(path, parts, platform::staging::NameForm::Automation);
  if (!written.ok()) return base::err(path + ": " + written.error().code.message());
  return base::Unit{};
}

base::Status<std::string> write_output_filled(const std::string& path, const platform::staging::FileFiller& fill) {
  auto written = platform::staging::replace_file_filled(path, fill, platform::staging::NameForm::Automation);
  if (!written.ok()) return base::err(path + ": " + written.error().code.message());
  return base::Unit{};
}

}  // namespace vl::cli
