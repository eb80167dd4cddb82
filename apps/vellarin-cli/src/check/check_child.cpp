#include "check/check_child.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "check/child_process.hpp"
#include "strings.hpp"

namespace vl::cli::check {
namespace {

// The child prints one short line; anything past this is noise.
constexpr std::size_t kOutputCap = std::size_t{1} << 20;

nlohmann::json own_result(const std::filesystem::path& file, const std::string& status, const std::string& detail) {
  return {{"detail", detail}, {"file", base::utf8::lossy(file.string())}, {"status", status}};
}

// "missing" for a path that leads nowhere, "not a file" for anything but a
// regular file (a folder, a pipe, a device: a pipe with no writer would
// hold its child until the time limit). Told apart here, so that "crash"
// stays for a child that died.
std::optional<nlohmann::json> path_result(const std::filesystem::path& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
    return own_result(file, "missing", std::strerror(errno));
  }
  if (S_ISREG(info.st_mode)) return std::nullopt;
  return own_result(file, "not a file", S_ISDIR(info.st_mode) ? "a folder" : "not a regular file");
}

}  // namespace

nlohmann::json run_check_child(const std::filesystem::path& exe, const std::filesystem::path& file,
                               const std::string& dpi, bool edit, std::uint64_t seconds) {
  if (std::optional<nlohmann::json> unusable = path_result(file)) return std::move(*unusable);
  // The file goes to the child as the bytes of its name, so a name that is
  // not valid UTF-8 still opens.
  std::vector<std::string> args = {exe.string(), "check-one", file.string(), "--dpi", dpi};
  if (edit) args.emplace_back("--edit");
  const ChildRun run = run_child(args, seconds, kOutputCap);
  switch (run.end) {
    case ChildRun::End::HarnessError: return own_result(file, "harness-error", run.error);
    case ChildRun::End::TimedOut: return own_result(file, "timeout", "exceeded " + std::to_string(seconds) + "s");
    case ChildRun::End::Exited: break;
  }
  const std::string text = base::utf8::lossy(run.output);
  nlohmann::json parsed = nlohmann::json::parse(trim_white_space(text), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return own_result(file, "crash", "child exited with " + exit_status_text(run.wait_status));
  return parsed;
}

}  // namespace vl::cli::check
