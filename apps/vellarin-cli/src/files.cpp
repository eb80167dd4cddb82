#include "files.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/staging.hpp"

namespace vl::cli {
namespace {

// "-" names standard input as an input and standard output as an output.
constexpr std::string_view kStandardStream = "-";

// Writes the next bytes to standard output; failing, the error of the call.
base::Status<platform::FileError> write_stdout(base::ByteSpan bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return base::Unit{};
  return base::err(platform::FileError::from_errno(errno != 0 ? errno : EIO, "stdout"));
}

// "{path}: {the system's text}", or a refusal of the file layer's own, a
// sentence that names the path already.
std::string failure_text(const std::string& path, const platform::FileError& error) {
  const std::string reason = error.reason();
  if (reason == error.message) return reason;
  return path + ": " + reason;
}

base::Status<std::string> to_stdout(const platform::staging::FileFiller& fill) {
  auto filled = fill(write_stdout);
  if (filled.ok() && std::fflush(stdout) != 0) filled = base::err(platform::FileError::from_errno(errno, "stdout"));
  if (!filled.ok()) return base::err("stdout: " + filled.error().code.message());
  return base::Unit{};
}

}  // namespace

base::Result<FileBytes, std::string> read_input(const std::string& path, platform::FileIdentity* identity) {
  const bool standard = path == kStandardStream;
  auto bytes = platform::read_whole_file(standard ? std::string("/dev/stdin") : path,
                                         {.regular_only = !standard, .identity = identity});
  if (!bytes.ok()) return base::err(path + ": " + bytes.error());
  return std::move(bytes).value();
}

base::Status<std::string> write_output(const std::string& path, base::ByteSpan bytes,
                                       const platform::FileIdentity* replaces) {
  return write_output(path, std::span<const base::ByteSpan>(&bytes, 1), replaces);
}

base::Status<std::string> write_output(const std::string& path, std::span<const base::ByteSpan> parts,
                                       const platform::FileIdentity* replaces) {
  if (path == kStandardStream) {
    return to_stdout([&](const platform::staging::PieceWriter& write) -> base::Status<platform::FileError> {
      for (const base::ByteSpan part : parts) VL_CHECK(write(part));
      return base::Unit{};
    });
  }
  auto written = platform::staging::replace_file(path, parts, platform::staging::NameForm::Automation,
                                                 platform::staging::Access::AsTarget, {.replaces = replaces});
  if (!written.ok()) return base::err(failure_text(path, written.error()));
  return base::Unit{};
}

base::Status<std::string> write_output_filled(const std::string& path, const platform::staging::FileFiller& fill) {
  if (path == kStandardStream) return to_stdout(fill);
  auto written = platform::staging::replace_file_filled(path, fill, platform::staging::NameForm::Automation);
  if (!written.ok()) return base::err(failure_text(path, written.error()));
  return base::Unit{};
}

bool is_standard_stream(std::string_view path) { return path == kStandardStream; }

bool names_file(const std::string& path, const platform::FileIdentity& read) {
  struct stat info {};
  return !is_standard_stream(path) && ::stat(path.c_str(), &info) == 0 &&
         platform::FileIdentity::of(info).same_file(read);
}

}  // namespace vl::cli
